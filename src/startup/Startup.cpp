#include "startup/Startup.h"

#include "app/RunInteractive.h"
#include "dos/Dos.h"
#include "recode/CodeTables.h"
#include "recode/RecodeFile.h"
#include "startup/BatchMode.h"
#include "startup/LongOptions.h"
#include "startup/services/CommandLine.h"
#include "startup/services/Console.h"
#include "startup/services/ProgramPaths.h"

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <termios.h>
#include <thread>
#include <unistd.h>

bool EnoughStartMemory() {
    return dos::MaxAvail() >= MinStartMemory;
}

void CheckStartMemory() {
    if (EnoughStartMemory()) return;
    ConsoleOut() << "Not enough memory for Pandrel variables\n";
    ConsoleOut().flush();
    std::this_thread::sleep_for(std::chrono::milliseconds(2000));
    std::exit(0);
}

void FlushKeyboard() {
    // Dropping what the terminal holds neither blocks nor changes the terminal's modes; a pipe
    // or a file on standard input is data for the batch mode and stays.
    if (isatty(STDIN_FILENO) == 1) static_cast<void>(tcflush(STDIN_FILENO, TCIFLUSH));
}

void RestoreCursor() {}

int ProgramMain(std::vector<std::string> params) {
    if (params.empty()) params.emplace_back();
    params[0] = dos::ProgramPath();
    SetCommandLine(std::move(params));
    const FoundOption option = FindLongOption();
    if (option.Kind == LongOption::Version) {
        ConsoleOut() << VersionLine() << '\n';
        ConsoleOut().flush();
        return 0;
    }
    if (option.Kind == LongOption::Unknown) {
        std::cerr << UnknownOptionLine(option.Text) << '\n';
        return UsageExitCode;
    }
    SetDataDir();
    CheckStartMemory();
    FlushKeyboard();
    // Without code tables a recoding asked for is not done: a script must not see success.
    LoadCodeTables(BatchCommandGiven() ? rfUnknownCode : 0);
    if (option.Kind == LongOption::Help) {
        // The usage text lists the codes, so it waits for the code tables; it asks for no ENTER.
        PrintUsage(ConsoleOut());
        ConsoleOut() << "       RUX302 --help | --version\n";
        ConsoleOut().flush();
        return 0;
    }
    if (RunBatchCommand() == BatchOutcome::Finished) return BatchResult;
    InitTempDir();
    const int code = RunInteractive();
    RestoreCursor();
    return code;
}
