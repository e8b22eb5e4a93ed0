#pragma once
/// The command-line mode: the usage text of "/?", the one-file recoding of "/T" and the repair
/// of "/R".

#include "recode/TCodeConverter.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

/// Filled only in batch mode.
extern std::string BatchSource;
extern std::string BatchTarget;
extern std::uint8_t BatchSourceCode;
extern std::uint8_t BatchTargetCode;
/// The line ends the target gets: the switch after the codes.
extern LineEnds BatchLineEnds;
/// The outcome of the last batch run: 0 for "/?" and a complete recoding or repair, else the
/// RecodeFile (or RepairFile) result, BatchBadLineEnds, or one of BatchDetect.h. It is the
/// process's exit code, so that scripts can tell.
extern std::uint8_t BatchResult;

/// A sixth parameter beginning with "/L" that is neither "/L:LF" nor "/L:CRLF"; nothing is
/// recoded. Above every RecodeFile result.
inline constexpr std::uint8_t BatchBadLineEnds = 16;

/// The usage text of "/?" and --help, up to the line that asks for ENTER.
void PrintUsage(std::ostream& out);

enum class BatchOutcome { Interactive, Finished };

/// Examines the command line. For "/?", "/T" or "/R" prints to ConsoleOut(), waits for ENTER on
/// ConsoleIn(), sets BatchResult and returns Finished; the caller then ends the process with
/// BatchResult as its exit code.
[[nodiscard]] BatchOutcome RunBatchCommand();
/// The command line asks for a one-file recoding ("/T" first, no "/?").
[[nodiscard]] bool BatchCommandGiven();
/// A batch code parameter: a number when it starts with a digit (0 unless wholly a number),
/// else a code name.
[[nodiscard]] std::uint8_t BatchCode(const std::string& param);
/// "/L:LF" or "/L:CRLF", letters of either case; nullopt for anything else.
[[nodiscard]] std::optional<LineEnds> BatchLineEndsSwitch(const std::string& param);
/// "N characters have no counterpart in NAME", or "1 character has ...".
[[nodiscard]] std::string LostLine(std::uint64_t lost, std::uint8_t targetCode);
/// The line printed for a RecodeFile result (or BatchBadLineEnds).
[[nodiscard]] std::string BatchResultLine(std::uint8_t result);
