/*
 * Decodes a file into a copy for viewing, or changes its code in place. Both commands store the
 * dialog's answer in the shared code choices, resolve Auto to a code for this file and let
 * RecodeFile do any conversion; its result goes to the log and, on failure, to an error box. The
 * choices and TempCounter outlive a command, so later ones start from them. The failure text
 * belongs to the latest RecodeFile run and must be read before another starts.
 */
#include "recode/RecodeCommands.h"

#include "app/log/OperationLog.h"
#include "dos/Dos.h"
#include "fileops/TStatusBoxFeedback.h"
#include "fileops/TTextViewWindow.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "filewin/protocol/NotifyDirChanged.h"
#include "recode/CodeChoice.h"
#include "recode/CodeTables.h"
#include "recode/DecodedCopies.h"
#include "recode/DetectCommands.h"
#include "recode/LossTexts.h"
#include "recode/RecodeFile.h"
#include "recode/TCodePairDialog.h"
#include "recode/TViewCodeDialog.h"
#include "recode/UndoCommands.h"
#include "recode/undo/UndoRecorder.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TFileDialog.h"
#include "tv/TProgram.h"
#include "tv/TStr.h"

#include <array>

// RecodeFile's result is handed to the log unchanged, so both must use the same number for a
// declined recoding.
static_assert(rfDeclined == LogResultDeclined);

std::uint8_t TempCounter = 0;
bool TempFilesMade = false;

namespace {

constexpr int ShortNameLength = 19;
constexpr std::size_t MaxPath = 79;
constexpr std::uint8_t DecodedHistory = 100;

void ErrorBox(const std::string& text) {
    MessageBox(text, mfError | mfOKButton);
}

// The directory of a file's path without its final backslash; a drive root is "C:".
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    // A name without a backslash, such as "C:A.TXT", gives an empty directory.
    if (slash == std::string::npos) return {};
    return path.substr(0, slash);
}

// The file dialog's answer: the full path of the new file, or empty when it was cancelled.
std::string ChooseCopyName(const std::string& proposed) {
    auto* dialog =
        new TFileDialog("*.*", "Choose name for new file", "~N~ame", fdOpenButton, DecodedHistory);
    if (TProgram::Application->ValidView(dialog) == nullptr) return {};
    std::array<char, TStr<MaxPath>::RecordSize> record{};
    TStr<MaxPath>(proposed).ToRecord(record.data());
    dialog->SetData(record.data());
    std::string chosen;
    if (TProgram::DeskTop->ExecView(dialog) != cmCancel) dialog->GetFileName(chosen);
    // ExecView leaves the dialog to its caller, unlike ExecuteDialog, so it is deleted here, after
    // the name has been taken from it.
    delete dialog;
    return chosen;
}

bool SameFileName(const std::string& a, const std::string& b) {
    // Comparing the expanded names as well matches two spellings of one path even when SameFile
    // does not.
    return dos::SameFile(a, b) || dos::FExpand(a) == dos::FExpand(b);
}

bool Exists(const std::string& path) {
    std::uint8_t attr = 0;
    // The attributes themselves are not used; any error counts as no such file.
    return dos::GetFAttr(path, attr) == dos::deOk;
}

// The result's own text, and below it the sentence that names the file and the reason.
std::string FailureMessage(std::uint8_t result) {
    const std::string detail = RecodeFailureText();
    if (detail.empty()) return RecodeResultText(result);
    return RecodeResultText(result) + "\r" + detail;
}

// The log's line for the characters a recoding lost; empty when it lost none.
std::string LostLine(std::uint64_t lost, std::uint8_t targetCode) {
    return lost > 0 ? LostCharactersText(lost, targetCode) : std::string();
}

} // namespace

std::string RecodeResultText(std::uint8_t result) {
    switch (result) {
    case rfDone: return {};
    case rfShortWrite: return "Error writing decoded file";
    case rfSameCode: return "You have choosen the same codes !";
    case rfUnknownCode: return "Unknown code";
    case rfSourceOpen: return "Could not open source file";
    case rfTargetCreate: return "Could not create target file";
    case rfTempCreate: return "Could not create temporary file in TMP directory";
    case rfReplace: return "Could not replace target file";
    case rfReadError: return "Error reading source file";
    case rfSourceChanged: return "The file changed while it was recoded";
    // Declining was the user's own answer, so there is nothing to report.
    case rfDeclined: return {};
    default: return "Unknown error.";
    }
}

std::string DecodedCopyName(std::uint8_t number) {
    // The name is appended directly, so TempDir has to end in its separator: "C:\TMP\" and 7 give
    // "C:\TMP\RUX7.TMP". The cut at 79 characters matches what the file dialog's record can hold.
    return (TempDir() + "RUX" + std::to_string(number) + ".TMP").substr(0, MaxPath);
}

void ViewDecoded(const std::string& path) {
    if (TProgram::Application == nullptr || TProgram::DeskTop == nullptr) return;
    // The code found in the file is proposed, rather than the last one used.
    TViewCodeData data{ProposedSourceItem(path)};
    auto* dialog = new TViewCodeDialog(ShortenPath(path, ShortNameLength));
    dialog->PreviewPath = path;
    if (TProgram::Application->ExecuteDialog(dialog, &data) == cmCancel) return;
    TakeSourceItem(data.Source);
    const std::uint8_t source = SourceAuto ? AutoCodeOfFile(path, PivotCode) : SourceCode;
    // Code 0 means there is no code to decode from, and the command ends without a copy.
    if (source == 0) return;

    std::string shown = path;
    if (source != PivotCode) {
        // Stepping first moves past the number proposed last time. The counter is one byte and
        // wraps from 255 to 0, so the limit on tries ends the search after one round even when
        // every name is taken.
        ++TempCounter;
        // A name that another run, or the user, already has is not proposed.
        for (int tries = 1; tries < 256 && Exists(DecodedCopyName(TempCounter)); ++tries)
            ++TempCounter;
        TempFilesMade = true;
        const std::string proposed = DecodedCopyName(TempCounter);
        // The file dialog lists "*.*" in the current directory, so that is changed first; an empty
        // answer from DirToEnter skips the change.
        if (const std::string dir = dos::DirToEnter(TempDir());
            !dir.empty() && dos::ChDir(dir) != dos::deOk) {
            ErrorBox("Cannot enter the directory for decoded copies " + dir);
            return;
        }
        const std::string target = ChooseCopyName(proposed);
        if (target.empty()) return;
        if (SameFileName(path, target)) {
            // Decoding onto the file itself would recode it in place.
            ErrorBox("The decoded copy cannot replace the file itself.");
            return;
        }
        std::uint64_t lost = 0;
        // No loss check is passed: the original stays untouched, so lost characters are only
        // logged, not asked about.
        const std::uint8_t result =
            RecodeFile(path, target, source, PivotCode, LineEnds::AsTheyAre, lost);
        // Logged before the result is tested, so failed copies are recorded too.
        LogViewDecoded(path, target, CodeName(source), result, CodeName(PivotCode),
                       LostLine(lost, PivotCode));
        // A failed copy leaves nothing to show: a copy written short is not kept.
        if (result != rfDone) {
            ErrorBox(FailureMessage(result));
            return;
        }
        RememberDecodedCopy(target);
        shown = target;
    }
    // The title names the original file and its code even when the window shows the copy.
    OpenTextViewWindow(shown, "*" + ShownPath(path) + " (" + CodeName(source) + ")");
}

void RecodeCurrentFile(const std::string& path) {
    if (TProgram::Application == nullptr || TProgram::DeskTop == nullptr) return;
    // Dialog items count from 0 and codes from 1: code 3 is item 2, and the answer is turned back
    // by adding 1. TargetCode must be at least 1 here, or the subtraction would wrap to 65535.
    TCodePairData data{SourceItem(), static_cast<std::uint16_t>(TargetCode - 1),
                       LineEndsItem(TargetLineEnds)};
    auto* dialog =
        new TCodePairDialog("Change code of current file", ShortenPath(path, ShortNameLength));
    dialog->PreviewPath = path;
    // "As is" is taken like OK here.
    if (TProgram::Application->ExecuteDialog(dialog, &data) == cmCancel) return;
    // The choices are stored before the code is detected, because AutoCodeOfFile is given the new
    // TargetCode.
    TakeSourceItem(data.Source);
    TargetCode = static_cast<std::uint8_t>(data.Target + 1);
    TargetLineEnds = LineEndsOfItem(data.Ends);
    const std::uint8_t source = SourceAuto ? AutoCodeOfFile(path, TargetCode) : SourceCode;
    if (source == 0) return;
    // Under Auto the user did not pick equal codes, so this is a plain notice and nothing is
    // logged.
    if (SourceAuto && source == TargetCode) {
        MessageBox(ShortenPath(path, ShortNameLength) + " is in " + CodeName(TargetCode) +
                       " already.",
                   mfInformation | mfOKButton);
        return;
    }
    // The run goes on after this box: RecodeFile returns rfSameCode before it opens a file, and
    // the attempt is still logged.
    if (source == TargetCode) ErrorBox(RecodeResultText(rfSameCode));

    // The new content is complete beside the file when the question comes; No throws it away.
    TStatusBoxFeedback feedback;
    // RecodeFile calls this only when characters were lost; an answer other than Yes makes it
    // return rfDeclined and leave the file as it was.
    const LossCheck check = [&](std::uint64_t count) {
        return feedback.AskRecodeAnyway(LossQuestionText(count, path, TargetCode), false) ==
               TRecodeFeedback::Answer::Yes;
    };
    std::uint64_t lost = 0;
    // The recorder is opened before RecodeFile and ended right after it, so that the replace falls
    // between the two.
    UndoRecorder undo("Edit code", path);
    undo.SetCodes(CodeName(source), CodeName(TargetCode));
    const std::uint8_t result =
        RecodeFile(path, path, source, TargetCode, TargetLineEnds, lost, check);
    undo.End();
    LogChangeCode(path, CodeName(source), CodeName(TargetCode), result, LostLine(lost, TargetCode));
    // Equal codes already had their box above, and a declined recoding needs none.
    if (result != rfDone && result != rfSameCode && result != rfDeclined)
        ErrorBox(FailureMessage(result));
    ShowUndoProblems(undo);
    NotifyDirChanged(DirectoryOf(path));
}
