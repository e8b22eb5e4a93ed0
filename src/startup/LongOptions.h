#pragma once
/// The options every Linux program answers, beside the DOS switches: --help and --version print
/// plain lines and end with exit code 0; any other --option is refused with one line and exit
/// code 2.

#include <string>

enum class LongOption { None, Help, Version, Unknown };

struct FoundOption {
    LongOption Kind = LongOption::None;
    std::string Text; ///< the parameter as given
};

/// The first parameter of the command line that begins with "--" and has more after it. The
/// file names and codes of "/T" are not options, whatever they begin with.
[[nodiscard]] FoundOption FindLongOption();

/// What --version prints.
[[nodiscard]] std::string VersionLine();
/// What an unknown option gets on standard error.
[[nodiscard]] std::string UnknownOptionLine(const std::string& option);

/// Exit code of a refused option.
inline constexpr int UsageExitCode = 2;
