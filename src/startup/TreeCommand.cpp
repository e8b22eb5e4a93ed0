/*
 * Recodes a directory tree from the command line. RunTreeCommand checks the parameters into a
 * TreeRecodeRequest, and a fault found there ends in Refuse before RecodeTree is called.
 * RecodeTree then does the work and reports through ConsoleTreeFeedback, which prints a line per
 * finished file and, on a terminal, a passing progress line. The totals come back in a
 * TreeSummary, from which the closing line and the exit code are derived.
 */
#include "startup/TreeCommand.h"

#include "recode/CodeTables.h"
#include "recode/RecodeTree.h"
#include "startup/BatchDetect.h"
#include "startup/BatchMode.h"
#include "startup/services/CommandLine.h"
#include "startup/services/Console.h"

#include <chrono>
#include <iostream>
#include <ostream>
#include <unistd.h>

namespace {

using Outcome = TreeFileReport::Outcome;
using Clock = std::chrono::steady_clock;

// The progress line is drawn at most this often.
constexpr auto ProgressEvery = std::chrono::milliseconds(100);

const char* OutcomeText(Outcome o) {
    switch (o) {
    case Outcome::Recoded: return "recoded";
    case Outcome::Unchanged: return "unchanged";
    case Outcome::Skipped: return "skipped";
    case Outcome::Failed: return "failed";
    }
    return "";
}

// The progress line ends without a line break and stays on the terminal's current line. Each
// method that prints while it may be showing therefore calls ClearProgress first, or the new text
// would be appended to it.
class ConsoleTreeFeedback : public TreeRecodeFeedback {
public:
    ConsoleTreeFeedback(std::ostream& out, std::uint8_t target)
        : Out(out), Target(target),
          // A progress line only where someone watches it.
          Progress(&out == &std::cout && isatty(STDOUT_FILENO) == 1) {}

    void Found(std::size_t files) override {
        if (files == 0) Out << "No file matches.\n";
    }
    void FileDone(const TreeFileReport& r, std::size_t done, std::size_t total) override {
        ClearProgress();
        Out << r.Relative;
        if (r.Source != 0) Out << " (" << CodeName(r.Source) << ")";
        Out << ": " << OutcomeText(r.Result);
        if (!r.Note.empty()) Out << ", " << r.Note;
        if (r.Lost > 0) Out << ", " << LostLine(r.Lost, Target);
        Out << '\n';
        // Compared on the steady clock, which a change of the system time does not move. Files
        // finished 30 ms after the last drawing print their own line but no new progress line.
        if (Progress && Clock::now() - LastDrawn >= ProgressEvery) {
            Out << done << " of " << total << " files" << std::flush;
            Shown = true;
            LastDrawn = Clock::now();
        }
    }
    void LinkLeft(const std::string& relative) override {
        ClearProgress();
        Out << relative << ": symbolic link, not followed\n";
    }
    void ClearProgress() {
        if (!Shown) return;
        // Returns to the start of the line and erases to its end; without the erase, a shorter
        // text would leave the tail of the old one.
        Out << "\r\x1B[K";
        Shown = false;
    }

private:
    std::ostream& Out;
    std::uint8_t Target;
    bool Progress;
    bool Shown = false;
    Clock::time_point LastDrawn{};
};

// Prints the reason and the usage and hands back the exit code, so a check can refuse and return
// in one statement.
std::uint8_t Refuse(std::ostream& out, const std::string& line) {
    out << line << '\n'
        << "Usage: rux /G <directory> <mask> <source code|AUTO> <target code> [/L:LF|/L:CRLF]\n";
    return TreeBadRequest;
}

} // namespace

std::uint8_t RunTreeCommand() {
    std::ostream& out = ConsoleOut();
    if (ParamCount() < 5) return Refuse(out, "The directory, the mask and both codes are needed.");
    TreeRecodeRequest request;
    request.Directory = ParamStr(2);
    request.Mask = ParamStr(3);
    const std::string sourceParam = ParamStr(4);
    request.Target = BatchCode(ParamStr(5));
    if (IsAutoCode(sourceParam)) {
        request.Detector = BuiltInDetector();
        if (!request.Detector)
            return Refuse(out, "AUTO is not available in this build: give the source code.");
    } else {
        request.Source = BatchCode(sourceParam);
        // Code 0 is what BatchCode answers for a malformed number; numbers above LastCode have no
        // loaded table.
        if (request.Source == 0 || request.Source > LastCode())
            return Refuse(out, "Unknown code " + sourceParam + ".");
    }
    if (request.Target == 0 || request.Target > LastCode())
        return Refuse(out, "Unknown code " + ParamStr(5) + ".");
    if (request.Source == request.Target) return Refuse(out, "Target code is same as source.");
    if (ParamCount() >= 6) {
        const std::optional<LineEnds> ends = BatchLineEndsSwitch(ParamStr(6));
        // Stricter than "/T": any sixth parameter that is not a line-end switch is refused, not
        // ignored.
        if (!ends) return Refuse(out, "Line ends are /L:LF or /L:CRLF.");
        request.Ends = *ends;
    }

    ConsoleTreeFeedback feedback(out, request.Target);
    TreeSummary summary;
    if (RecodeTree(request, feedback, summary) != dos::deOk)
        return Refuse(out, "Directory " + request.Directory + " not found.");
    // The last file may have left a progress line, which must go before the summary is printed.
    feedback.ClearProgress();
    for (const std::string& problem : summary.UndoProblems)
        out << problem << '\n';
    out << summary.Recoded << " recoded, " << summary.Skipped << " skipped, " << summary.Failed
        << " failed";
    if (summary.Unchanged > 0) out << ", " << summary.Unchanged << " unchanged";
    out << '\n';
    out.flush();
    // Failures outrank skipped files: 1 failed and 5 skipped answers TreeFailedFiles. Unchanged
    // files do not affect the exit code.
    if (summary.Failed > 0) return TreeFailedFiles;
    if (summary.Skipped > 0) return TreeSkippedFiles;
    return 0;
}
