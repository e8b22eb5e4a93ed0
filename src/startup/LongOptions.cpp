/*
 * Finds the first "--" option on the command line and words the one-line answers that ProgramMain
 * prints for a version request or an unknown option.
 */
#include "startup/LongOptions.h"

#include "startup/services/CommandLine.h"

namespace {

constexpr int BatchParameters = 5; // /T, source, target, source code, target code

} // namespace

FoundOption FindLongOption() {
    const bool batch = UpperCase(ParamStr(1)) == "/T";
    for (int i = 1; i <= ParamCount(); ++i) {
        // After "/T" the search starts at parameter 6, so a source file named "--help" is still
        // recoded.
        if (batch && i <= BatchParameters) continue;
        const std::string& param = ParamStr(i);
        if (!param.starts_with("--") || param.size() == 2) continue;
        if (param == "--help") return {LongOption::Help, param};
        if (param == "--version") return {LongOption::Version, param};
        return {LongOption::Unknown, param};
    }
    return {};
}

std::string VersionLine() {
    return "RUX 3.02";
}

std::string UnknownOptionLine(const std::string& option) {
    return "rux: unknown option " + option + " (rux --help lists the options)";
}
