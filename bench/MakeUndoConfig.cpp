// Writes a configuration file that sets the undo store's limits, as Options, Undo store and
// Save configuration would. Usage: rux_make_undo_config FILE MIB OPERATIONS

#include "filewin/ConfigFile.h"
#include "launch/Associations.h"
#include "recode/undo/UndoStore.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FILE MIB OPERATIONS\n", argv[0]);
        return 2;
    }
    UndoStoreLimits.MaxBytes = std::atoll(argv[2]) << 20;
    UndoStoreLimits.MaxOperations = std::atoi(argv[3]);
    InitAssociations();
    SaveConfig(argv[1]);
    return 0;
}
