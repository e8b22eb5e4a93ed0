#pragma once
/// "/U": undoes the last recoding and prints what it restored; "/U LIST" prints the history;
/// "/U <number>" undoes the operation of that number in the history.

#include <cstdint>

/// Exit codes of /U besides 0 (every file restored).
inline constexpr std::uint8_t UndoNothing = 1;
/// A file had changed since it was recoded, or could not be restored.
inline constexpr std::uint8_t UndoNotRestored = 2;
inline constexpr std::uint8_t UndoStoreUnusable = 3;

/// Runs the command line's /U and answers the exit code.
[[nodiscard]] std::uint8_t RunUndoCommand();
