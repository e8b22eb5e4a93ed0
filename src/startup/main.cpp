#include "startup/Startup.h"

#include "dos/Cp866.h"

#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    // The command line is host text: it becomes code page 866 here, once.
    std::vector<std::string> params(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        (void)dos::Utf8ToCp866(argv[i], params[static_cast<std::size_t>(i)]);
    return ProgramMain(std::move(params));
}
