#pragma once
/// Running the highlighted file, as a program or through its association, and handing a
/// command line to the command processor. The interface is suspended while the child runs.

#include <cstdint>
#include <string>
#include <string_view>

/// True when the expanded path ends in .EXE, .COM or .BAT.
[[nodiscard]] bool IsExecutable(std::string_view path);
/// cmExecute with the current file's full path (cut to 79).
void ExecuteFile(std::string_view path);
/// Runs COMSPEC (or the built-in command processor) with "/C" and the command line; no key is
/// waited for and no result is looked at.
void RunDosCommand(std::string_view commandLine);

/// The program and parameters ExecuteFile starts from, before the Execute Program dialog.
struct TExecutePlan {
    bool Found = false;   ///< false: no association (or an empty one), nothing runs
    bool Ask = false;     ///< the Execute Program dialog comes first
    bool Batch = false;   ///< the file is a batch file, run through COMSPEC
    bool TooLong = false; ///< the parameters would cut the path: nothing runs
    std::string Path;     ///< the expanded path, cut to 79
    std::string Program;  ///< at most 80
    std::string Params;   ///< at most 80
};
[[nodiscard]] TExecutePlan PlanExecute(std::string_view path);
/// The Execute Program dialog: shows the program and edits the parameters; answers the end
/// command.
std::uint16_t ExecuteProgramDialog(const std::string& program, std::string& params);
