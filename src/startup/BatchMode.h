#pragma once
/// The command-line mode: the usage text of "/?" and the one-file recoding of "/T".

#include <cstdint>
#include <iosfwd>
#include <string>

/// Filled only in batch mode.
extern std::string BatchSource;
extern std::string BatchTarget;
extern std::uint8_t BatchSourceCode;
extern std::uint8_t BatchTargetCode;

/// The usage text of "/?" and --help, up to the line that asks for ENTER.
void PrintUsage(std::ostream& out);

enum class BatchOutcome { Interactive, Finished };

/// Examines the command line. For "/?" or "/T" prints to ConsoleOut(), waits for ENTER on
/// ConsoleIn() and returns Finished; the caller then ends the process with exit code 0.
[[nodiscard]] BatchOutcome RunBatchCommand();
/// A batch code parameter: a number when it starts with a digit (0 unless wholly a number),
/// else a code name.
[[nodiscard]] std::uint8_t BatchCode(const std::string& param);
/// The line printed for a RecodeFile result.
[[nodiscard]] std::string BatchResultLine(std::uint8_t result);
