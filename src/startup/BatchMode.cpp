/*
 * Runs the program without its interface: RunBatchCommand looks at the first parameter and either
 * answers Interactive, hands over to the repair, tree or undo command, or does a one-file recoding
 * itself. BatchCode, BatchLineEndsSwitch and LostLine are shared with the tree command, so both
 * read codes and line ends alike. The outcome is left in the global BatchResult, which ProgramMain
 * returns as the exit code. The code tables have to be loaded first, because code names and the
 * LastCode limit are used for parsing, checking and printing.
 */
#include "startup/BatchMode.h"

#include "filewin/ConfigFile.h"
#include "recode/CodeTables.h"
#include "recode/LossTexts.h"
#include "recode/RecodeFile.h"
#include "recode/RepairFile.h"
#include "recode/UnicodeMaps.h"
#include "recode/undo/UndoRecorder.h"
#include "startup/BatchDetect.h"
#include "startup/TreeCommand.h"
#include "startup/UndoCommand.h"
#include "startup/services/CommandLine.h"
#include "startup/services/Console.h"

#include <optional>
#include <ostream>
#include <sys/stat.h>

std::string BatchSource;
std::string BatchTarget;
std::uint8_t BatchSourceCode = 0;
std::uint8_t BatchTargetCode = 0;
LineEnds BatchLineEnds = LineEnds::AsTheyAre;
std::uint8_t BatchResult = rfDone;

namespace {

constexpr int BatchPathWidth = 19;

} // namespace

void PrintUsage(std::ostream& out) {
    out << "Tarvel v3.02\n"
        << "Command line options\n"
        << "\n"
        << "Usage: RUX302 /? for this help screen\n"
        << "       RUX302 /T <source> <target> <source code> <target code> [/L:LF|/L:CRLF]\n"
        << "       RUX302 /G <directory> <mask> <source code|AUTO> <target code> [/L:..]\n"
        << "recodes in place every file of the tree whose name matches the mask\n"
        << "       RUX302 /U [LIST | <number>]\n"
        << "undoes the last recoding (or the one of that number); LIST shows them\n"
        << "codes are numbers or names of supported codes:\n"
        << "1 - Alternative, and other from file CODES.RUX\n"
        << "with number 2, 3 etc., then UTF-8\n";
    // The counter is an int on purpose: a std::uint8_t would wrap from 255 to 0 and never end the
    // loop if LastCode were 255.
    for (int code = 1; code <= LastCode(); ++code)
        out << code << ' ' << CodeName(static_cast<std::uint8_t>(code)) << '\n';
    for (const std::string& problem : UnicodeMapsProblems())
        out << problem << '\n';
    out << "/L:LF or /L:CRLF: the target gets Unix or DOS line ends\n"
        << "(without it they stay as they are). Characters that the\n"
        << "target code lacks are counted and reported. The exit code\n"
        << "is 0 when complete, else the number of the failure.\n";
    PrintDetectUsage(out);
    out << "       RUX302 [/D <2 drive letters>] -\n"
        << "interactive version of RUX\n"
        << "Drive letters choose 2 drives to show at start\n";
}

namespace {

// Keeps at most the first 255 characters of a path; a longer one is cut silently, a shorter one is
// unchanged.
std::string Cut255(const std::string& text) {
    return text.substr(0, 255);
}

// A recoding that will replace an existing target keeps its old content in the undo store:
// what that pushes out of the store goes while the file is recoded, not after.
void MakeRoomForOldContent(UndoRecorder& undo, const std::string& target, std::uint8_t from,
                           std::uint8_t to) {
    // With equal codes, or a code outside 1 to LastCode, no recoding is to be expected, so older
    // undo entries are not pushed out for nothing.
    if (from == to || from == 0 || to == 0 || from > LastCode() || to > LastCode()) return;
    const std::optional<std::string> host = dos::HostPath(target);
    struct stat st {};
    // Only an existing regular file has old content to keep. A path without a host counterpart, a
    // missing target or a device asks for no room.
    if (host && ::stat(host->c_str(), &st) == 0 && S_ISREG(st.st_mode))
        undo.MakeRoomFor(static_cast<std::int64_t>(st.st_size));
}

} // namespace

std::uint8_t BatchCode(const std::string& param) {
    // A missing parameter is no code, even when CODES.RUX leaves some code's name empty.
    if (param.empty()) return 0;
    // The first character decides: anything but a digit is looked up as a name, so a code whose
    // name begins with a digit can be given only by its number.
    if (param[0] < '0' || param[0] > '9') return CodeByName(param);
    unsigned value = 0;
    // Builds the number digit by digit. "12" gives 1, then 12; "2x" stops at the x and answers 0;
    // "866" gives 8, 86, 866 and answers 0 because it passes 255. The check inside the loop also
    // keeps a very long number from overflowing.
    for (char c : param) {
        if (c < '0' || c > '9') return 0;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Any number past 255 names no code; keep it from wrapping into a valid one.
        if (value > 255) return 0;
    }
    return static_cast<std::uint8_t>(value);
}

std::optional<LineEnds> BatchLineEndsSwitch(const std::string& param) {
    const std::string upper = UpperCase(param);
    if (upper == "/L:LF") return LineEnds::Unix;
    if (upper == "/L:CRLF") return LineEnds::Dos;
    return std::nullopt;
}

std::string LostLine(std::uint64_t lost, std::uint8_t targetCode) {
    return LostCharactersText(lost, targetCode);
}

std::string BatchResultLine(std::uint8_t result) {
    // Maps results of several sources to one text each, so their numbers must stay distinct. A
    // result without its own case still gets a line, through the default.
    switch (result) {
    case rfDone: return "Complete, press ENTER";
    case rfShortWrite: return "Error writeng taget file, press ENTER";
    case rfSameCode: return "Target code is same as source, press ENTER";
    case rfUnknownCode: return "Unknown code, press ENTER";
    case rfSourceOpen: return "Could not open source file, press ENTER";
    case rfTargetCreate: return "Could not create target file, press ENTER";
    case rfTempCreate: return "Could not create temporary file in TMP directory, press ENTER";
    case rfReplace: return "Could not replace target file, press ENTER";
    case rfReadError: return "Error reading source file, press ENTER";
    case rfSourceChanged: return "Source file changed while it was recoded, press ENTER";
    case BatchBadLineEnds: return "Line ends are /L:LF or /L:CRLF, press ENTER";
    case BatchCodeUnclear: return "Source code not clear, press ENTER";
    case BatchNoRepair: return "No repair found, press ENTER";
    case rfNotRepairable: return "Not repaired, press ENTER";
    default: return "Recoding failed, press ENTER";
    }
}

// ProgramMain asks this before it loads the code tables, to choose the exit code for missing
// tables. It must therefore agree with RunBatchCommand on what counts as "/T", including that "/?"
// takes precedence.
bool BatchCommandGiven() {
    return ParamCount() > 0 && !SwitchOn("/?") && UpperCase(ParamStr(1)) == "/T";
}

BatchOutcome RunBatchCommand() {
    // Reset first, so the "/?" path, which sets no result of its own, ends with rfDone.
    BatchResult = rfDone;
    if (ParamCount() == 0) return BatchOutcome::Interactive;
    std::ostream& out = ConsoleOut();
    // Tested before the first parameter is looked at, so the help switch wins over a command given
    // with it.
    if (SwitchOn("/?")) {
        PrintUsage(out);
        out << "Press ENTER...\n";
        WaitForEnter();
        return BatchOutcome::Finished;
    }
    // The undo store keeps what the configuration allows, here too.
    const std::string command = UpperCase(ParamStr(1));
    // Has to happen before a command touches the undo store. A new command that records or undoes
    // recodings must be added to this condition.
    if (command == "/G" || command == "/U" || command == "/T" || command == "/R") LoadUndoLimits();
    if (UpperCase(ParamStr(1)) == "/R") {
        BatchResult = RunRepairBatch(out, Cut255(ParamStr(2)), Cut255(ParamStr(3)));
        out << BatchResultLine(BatchResult) << '\n';
        WaitForEnter();
        return BatchOutcome::Finished;
    }
    // The tree and undo commands print their lines and end; they wait for nobody.
    if (UpperCase(ParamStr(1)) == "/G") {
        BatchResult = RunTreeCommand();
        return BatchOutcome::Finished;
    }
    if (UpperCase(ParamStr(1)) == "/U") {
        BatchResult = RunUndoCommand();
        return BatchOutcome::Finished;
    }
    // Any other first parameter, such as "/D", belongs to the interactive program.
    if (UpperCase(ParamStr(1)) != "/T") return BatchOutcome::Interactive;

    BatchSource = Cut255(ParamStr(2));
    BatchTarget = Cut255(ParamStr(3));
    BatchSourceCode = BatchCode(ParamStr(4));
    BatchTargetCode = BatchCode(ParamStr(5));
    // AUTO: the code found in the file, named in the header as if it had been given.
    BatchAutoSource detected;
    // The target code must already be parsed here, because detection takes it into account. If
    // nothing is found, BatchSourceCode becomes 0.
    if (IsAutoCode(ParamStr(4))) {
        detected = DetectBatchSource(BatchSource, BatchTargetCode);
        BatchSourceCode = detected.Code;
    }
    // A sixth parameter that is not a line-end switch is ignored, as every further one is.
    const std::optional<LineEnds> ends = BatchLineEndsSwitch(ParamStr(6));
    // Tells a mistyped switch from an unrelated parameter: "/L:UNIX" is an error, "/l:crlf" is
    // accepted, and "FOO" is ignored with the line ends left as they are.
    const bool badEnds = !ends && UpperCase(ParamStr(6)).starts_with("/L");
    BatchLineEnds = ends.value_or(LineEnds::AsTheyAre);
    out << "Translate\n"
        << "from " << ShortenPath(BatchSource, BatchPathWidth) << " ("
        << (detected.Result != 0 ? std::string("AUTO") : CodeName(BatchSourceCode)) << ")\n"
        << "to   " << ShortenPath(BatchTarget, BatchPathWidth) << " (" << CodeName(BatchTargetCode)
        << ")\n";
    out.flush();
    // Leaves before the undo recorder exists, so an unclear or unreadable source records nothing
    // and the target is not touched.
    if (detected.Result != 0) {
        out << detected.Reason << '\n' << BatchResultLine(detected.Result) << '\n';
        BatchResult = detected.Result;
        WaitForEnter();
        return BatchOutcome::Finished;
    }
    std::uint64_t lost = 0;
    UndoRecorder undo("Batch", BatchTarget);
    undo.SetCodes(CodeName(BatchSourceCode), CodeName(BatchTargetCode));
    // Room is made only when the recoding will be tried; bad line ends must not cost the user
    // older undo entries.
    if (!badEnds) MakeRoomForOldContent(undo, BatchTarget, BatchSourceCode, BatchTargetCode);
    // With bad line ends RecodeFile is not called at all, and lost keeps its 0, so no line about
    // lost characters follows.
    BatchResult = badEnds ? BatchBadLineEnds
                          : RecodeFile(BatchSource, BatchTarget, BatchSourceCode, BatchTargetCode,
                                       BatchLineEnds, lost);
    undo.End();
    if (lost > 0) out << LostLine(lost, BatchTargetCode) << '\n';
    for (const std::string& problem : undo.Problems())
        out << problem << '\n';
    // Which file failed and why, above the result line.
    if (!badEnds && !RecodeFailureText().empty()) out << RecodeFailureText() << '\n';
    out << BatchResultLine(BatchResult) << '\n';
    WaitForEnter();
    return BatchOutcome::Finished;
}
