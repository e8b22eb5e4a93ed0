#pragma once
/// Plain lines before the interface exists: the batch mode and the start-up failures.
/// They go to standard output and never touch the terminal's modes.

#include <iosfwd>

/// The streams the messages use; tests bind their own.
[[nodiscard]] std::ostream& ConsoleOut();
[[nodiscard]] std::istream& ConsoleIn();
void SetConsole(std::ostream* out, std::istream* in);

/// Reads one line; returns at the end of the input as well.
void WaitForEnter();
/// Flushes the output, waits for ENTER and ends the process with the exit code.
[[noreturn]] void StopAfterEnter(int exitCode = 0);
