#include "startup/Startup.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    return ProgramMain(std::vector<std::string>(argv, argv + argc));
}
