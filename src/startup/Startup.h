#pragma once
/// The program entry's start-up order and the services it runs before the interface exists.

#include <cstdint>
#include <string>
#include <vector>

/// Smallest largest-free-block of the heap budget with which the program starts.
inline constexpr std::int64_t MinStartMemory = 29400;

/// True when the heap budget has room for the start; the guard's test alone.
[[nodiscard]] bool EnoughStartMemory();
/// Prints the memory message, waits two seconds and ends with exit code 0 when there is too
/// little memory.
void CheckStartMemory();
/// Discards keys typed while the program was loading; only when standard input is a terminal,
/// and never waiting for one.
void FlushKeyboard();
/// Sets the cursor shape at the end of the run; the terminal layer restores the cursor itself.
void RestoreCursor();
/// The whole start-up order for the given parameters (parameter 0 is replaced by the program's
/// own DOS path). Returns the process's exit code.
[[nodiscard]] int ProgramMain(std::vector<std::string> params);
