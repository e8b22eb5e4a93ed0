// The build step that makes the resource file and appends it to the executable:
//   rux_mkres <executable> <resource file>
// writes the resource file and then appends it to the executable with its trailer.

#include "resources/ResourceBuilder.h"
#include "tv/AppendedResources.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <executable> <resource file>\n", argv[0]);
        return 2;
    }
    RegisterResourceTypes();
    if (!WriteResourceFile(argv[2])) {
        std::fprintf(stderr, "%s: cannot build the resource file %s\n", argv[0], argv[2]);
        return 1;
    }
    if (!AppendResources(argv[1], argv[2])) {
        std::fprintf(stderr, "%s: cannot append the resources to %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
