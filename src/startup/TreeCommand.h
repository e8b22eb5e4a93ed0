#pragma once
/// "/G <directory> <mask> <source code> <target code> [/L:LF|/L:CRLF]": every file of a tree
/// recoded in place, one line for each, a summary, and the exit code.

#include <cstdint>

/// Exit codes of /G besides 0 (every file recoded or already right).
inline constexpr std::uint8_t TreeSkippedFiles = 1;
inline constexpr std::uint8_t TreeFailedFiles = 2;
/// Nothing was done: a parameter is missing or wrong, or the directory is not there.
inline constexpr std::uint8_t TreeBadRequest = 3;

/// Runs the command line's /G and answers the exit code.
[[nodiscard]] std::uint8_t RunTreeCommand();
