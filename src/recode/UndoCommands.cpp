/*
 * Runs an undo, writes its outcome to the log and shows it in message boxes, and lets the user
 * change the limits of the undo store. The main path is UndoAndReport: UndoRecoding gives back one
 * UndoResult, which goes to the log first and then to the windows and the closing box. The log
 * entries and the directory notices do not depend on the text interface; the result boxes and the
 * two dialogs do, so those paths ask HaveInterface first. The limits are kept in the shared
 * UndoStoreLimits.
 */
#include "recode/UndoCommands.h"

#include "app/log/OperationLog.h"
#include "dos/Cp866.h"
#include "filewin/protocol/NotifyDirChanged.h"
#include "recode/TRecodingHistoryDialog.h"
#include "recode/undo/UndoRecoding.h"
#include "recode/undo/UndoRecorder.h"
#include "startup/services/CommandLine.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TProgram.h"
#include "tv/TStaticText.h"

#include <set>

namespace {

// A message box shows this many sentences; the rest are counted.
constexpr std::size_t ShownMessages = 3;
constexpr std::int64_t MiB = 1 << 20;

bool HaveInterface() {
    return TProgram::Application != nullptr && TProgram::DeskTop != nullptr;
}

// Cuts at the last backslash and drops it: C:\DOC\A.TXT gives C:\DOC, and C:\A.TXT gives C: alone.
// A name without a backslash gives an empty string.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash);
}

// The first few sentences, each on its own line, and how many more there are.
std::string Sentences(const std::vector<std::string>& messages) {
    std::string text;
    for (std::size_t i = 0; i < messages.size() && i < ShownMessages; ++i)
        text += (i > 0 ? "\r" : "") + messages[i];
    // With five messages the text has three of them and then "(and 2 more)".
    if (messages.size() > ShownMessages)
        text += "\r(and " + std::to_string(messages.size() - ShownMessages) + " more)";
    return text;
}

class AskAboutChanges : public UndoQuestions {
public:
    bool RestoreChanged(const UndoFile&, const std::string& dosPath, bool missing) override {
        const std::string text =
            dosPath +
            (missing ? " is gone since RUX recoded it." : " has changed since RUX recoded it.") +
            "\rRestore its old content all the same?";
        // Just cmYes agrees; any other way out of the box counts as a refusal.
        return MessageBox(text, mfConfirmation | mfYesButton | mfNoButton) == cmYes;
    }
};

std::string NumberText(std::int64_t value) {
    return std::to_string(value);
}

// Takes digits alone, so a sign, a blank or an empty field fails. The limit of nine digits keeps
// the value below 10^9 and its product with MiB, about 10^15, well inside 64 bits. After a failure
// value may hold a part of the number: "12x" leaves 12.
bool ParseNumber(const std::string& text, std::int64_t& value) {
    if (text.empty() || text.size() > 9) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

} // namespace

void ShowUndoProblems(const UndoRecorder& recorder) {
    if (recorder.Problems().empty() || !HaveInterface()) return;
    MessageBox(Sentences(recorder.Problems()), mfError | mfOKButton);
}

void LogUndoResult(const UndoResult& result) {
    for (const RestoredFile& f : result.Files) {
        // As the other entries: the host path in UTF-8, shortened.
        WriteLogLine("Undo change of code of " + LogPath(f.DosPath) + "\r\nback from (" +
                     dos::Cp866ToUtf8(f.File.TargetCode) + ") to (" +
                     dos::Cp866ToUtf8(f.File.SourceCode) + ")");
        // A file that was back already counts as complete, the same rule as the count in
        // ReportUndoResult.
        const bool back =
            f.Outcome == RestoreOutcome::Restored || f.Outcome == RestoreOutcome::AlreadyRestored;
        WriteLogLine(back ? "Complete" : "Not restored");
        WriteLogLine("");
    }
}

void ReportUndoResult(const UndoResult& result) {
    // A set, so that several files of one directory cause one notice. The notices go out before
    // the early returns below, so they do not depend on the interface or on how the undo ended.
    std::set<std::string> dirs;
    for (const RestoredFile& f : result.Files)
        dirs.insert(DirectoryOf(f.DosPath));
    for (const std::string& dir : dirs)
        NotifyDirChanged(dir);
    if (!HaveInterface()) return;
    // Tested before Found, so that a failure of the store is not told as "Nothing to undo".
    if (!result.StoreError.empty()) {
        MessageBox(result.StoreError, mfError | mfOKButton);
        return;
    }
    if (!result.Found) {
        MessageBox("\x03Nothing to undo.", mfInformation | mfOKButton);
        return;
    }
    std::vector<std::string> problems;
    for (const RestoredFile& f : result.Files)
        if (!f.Message.empty()) problems.push_back(f.Message);
    const std::size_t back =
        result.Count(RestoreOutcome::Restored) + result.Count(RestoreOutcome::AlreadyRestored);
    const std::string summary =
        std::to_string(back) + " of " + std::to_string(result.Files.size()) + " file(s) restored.";
    if (problems.empty())
        MessageBox("\x03" + summary, mfInformation | mfOKButton);
    else
        MessageBox(summary + "\r" + Sentences(problems), mfError | mfOKButton);
}

void UndoAndReport(std::uint64_t id) {
    UndoStore store;
    AskAboutChanges ask;
    const UndoResult result = UndoRecoding(store, id, ask);
    // Logged before the report, whose boxes wait for the user.
    LogUndoResult(result);
    ReportUndoResult(result);
}

void UndoLastRecoding() {
    UndoAndReport(0);
}

void ShowRecodingHistory() {
    if (!HaveInterface()) return;
    auto* dialog = new TRecodingHistoryDialog();
    if (TProgram::Application->ValidView(dialog) == nullptr) return;
    TProgram::DeskTop->ExecView(dialog);
    delete dialog;
}

void EditUndoSettings() {
    if (!HaveInterface()) return;
    auto* dialog = new TDialog(TRect(0, 0, 50, 11), "Undo store");
    dialog->Options |= ofCentered;
    auto* size = new TInputLine(TRect(36, 2, 46, 3), 8);
    dialog->Insert(size);
    dialog->Insert(new TLabel(TRect(2, 2, 35, 3), "~M~ost the store may hold (MiB)", size));
    auto* count = new TInputLine(TRect(36, 4, 46, 5), 8);
    dialog->Insert(count);
    dialog->Insert(new TLabel(TRect(2, 4, 35, 5), "~O~perations kept (0: no undo)", count));
    dialog->Insert(new TStaticText(TRect(2, 6, 48, 7), "The oldest operations go first."));
    dialog->Insert(new TButton(TRect(12, 8, 24, 10), "~O~K", cmOK, bfDefault));
    dialog->Insert(new TButton(TRect(26, 8, 38, 10), "~C~ancel", cmCancel, bfNormal));
    size->Data = NumberText(UndoStoreLimits.MaxBytes / MiB);
    count->Data = NumberText(UndoStoreLimits.MaxOperations);
    size->Select();
    if (TProgram::Application->ValidView(dialog) == nullptr) return;
    const std::uint16_t answer = TProgram::DeskTop->ExecView(dialog);
    std::int64_t mib = 0, operations = 0;
    // Both fields are read while the dialog that holds them still exists. The cap of 100000 also
    // keeps the later cast to int exact.
    const bool valid = ParseNumber(size->Data, mib) && ParseNumber(count->Data, operations) &&
                       operations <= 100000;
    delete dialog;
    // Tested before valid, so that Cancel with a half-typed number closes without an error box.
    if (answer != cmOK) return;
    if (!valid) {
        MessageBox("The size and the number of operations are whole numbers.",
                   mfError | mfOKButton);
        return;
    }
    // 512 in the field becomes 536870912 bytes. The limits are set before the store is opened, so
    // they hold even when Open fails.
    UndoStoreLimits.MaxBytes = mib * MiB;
    UndoStoreLimits.MaxOperations = static_cast<int>(operations);
    // Smaller limits take effect at once.
    UndoStore store;
    // Prune needs a store that opened; Unlock follows on both paths.
    if (store.Open() == dos::deOk) store.Prune(UndoStoreLimits);
    store.Unlock();
}
