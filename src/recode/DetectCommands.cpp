/*
 * Connects code detection and repair to the user interface. The preview reads a sample, shows its
 * possible readings in a dialog and returns the code of the row chosen, after an in-place repair
 * if that row carries one. Other functions use detection without the preview, to propose a source
 * code or to settle Auto for one file. The choice made for the next code dialog lives in the
 * shared SourceCode and SourceAuto.
 */
#include "recode/DetectCommands.h"

#include "app/log/OperationLog.h"
#include "filewin/protocol/NotifyDirChanged.h"
#include "recode/CodeChoice.h"
#include "recode/CodePreview.h"
#include "recode/CodeTables.h"
#include "recode/FileDetection.h"
#include "recode/LoadedDetectCodes.h"
#include "recode/RecodeFile.h"
#include "recode/RepairFile.h"
#include "recode/TCodePreviewDialog.h"
#include "recode/UndoCommands.h"
#include "recode/undo/UndoRecorder.h"
#include "startup/services/CommandLine.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TProgram.h"

namespace {

constexpr int ShortNameLength = 19;

std::string Short(const std::string& path) {
    return ShortenPath(path, ShortNameLength);
}

// The last backslash is dropped too: "C:\TXT\A.TXT" gives "C:\TXT", and a bare file name gives an
// empty string.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string DescribeChain(const RepairChain& chain) {
    return DescribeRepair(chain, [](std::uint8_t code) { return CodeName(code); });
}

// Failed repairs are logged as well, since every result but rfDone counts as not repaired. The
// empty line closes the entry.
void LogRepair(const std::string& path, const RepairChain& chain, std::uint8_t result) {
    WriteLogLine("Repair " + LogPath(path));
    WriteLogLine("undone: " + DescribeChain(chain));
    WriteLogLine(result == rfDone ? "Complete" : "Not repaired");
    WriteLogLine("");
}

// Writes the repair in place once the user agreed; true when the file was repaired.
bool WriteRepair(const std::string& path, const RepairChain& chain) {
    const std::string question = "Replace " + Short(path) + " with the repaired text (" +
                                 CodeName(chain.OriginalCode) + ")?";
    // Any answer but Yes leaves before the undo recorder exists, so a refusal is neither recorded
    // nor logged.
    if (MessageBox(question, mfConfirmation | mfYesButton | mfNoButton) != cmYes) return false;
    // The recorder is set up before RepairFile and ended after it, so that the replacement of the
    // file falls within the recording.
    UndoRecorder undo("Repair", path);
    undo.SetCodes(DescribeChain(chain), CodeName(chain.OriginalCode));
    const std::uint8_t result = RepairFile(path, path, chain, LoadedDetectCodes());
    undo.End();
    ShowUndoProblems(undo);
    LogRepair(path, chain, result);
    // The directory is announced as changed after a failure too, before the user sees the error.
    NotifyDirChanged(DirectoryOf(path));
    if (result != rfDone) {
        MessageBox("The file was not repaired.\r" + RepairFailureText(), mfError | mfOKButton);
        return false;
    }
    return true;
}

} // namespace

std::optional<std::uint8_t> PreviewCodes(const std::string& path) {
    // Without a running application and desktop no dialog can be shown, so the answer is nullopt
    // with no message.
    if (TProgram::Application == nullptr || TProgram::DeskTop == nullptr) return std::nullopt;
    std::vector<std::uint8_t> sample;
    if (const dos::DosError e = ReadDetectSample(path, sample); e != dos::deOk) {
        MessageBox("Cannot read " + path + " (DOS error " + std::to_string(e) + ").",
                   mfError | mfOKButton);
        return std::nullopt;
    }
    auto* dialog = new TCodePreviewDialog(
        Short(path),
        BuildCodePreview(sample, LoadedDetectCodes(), [](std::uint8_t c) { return CodeName(c); }));
    if (TProgram::Application->ValidView(dialog) == nullptr) return std::nullopt;
    std::optional<RepairChain> repair;
    std::optional<std::uint8_t> chosen;
    if (TProgram::DeskTop->ExecView(dialog) == cmOK) {
        // The code and the repair are copied out here because the dialog, which supplies the row,
        // is deleted before they are used.
        if (const CodePreviewRow* row = dialog->FocusedRow()) {
            chosen = row->Code;
            repair = row->Repair;
        }
    }
    delete dialog;
    // The question comes once the preview is gone from the screen.
    if (repair && !WriteRepair(path, *repair)) return std::nullopt;
    return chosen;
}

// Choosing a code also switches Auto off. When the preview gives nothing, including after a
// refused or failed repair, both settings stay as they were.
void DetectCurrentFile(const std::string& path) {
    if (const std::optional<std::uint8_t> code = PreviewCodes(path)) {
        SourceCode = *code;
        SourceAuto = false;
    }
}

std::uint16_t ProposedSourceItem(const std::string& path) {
    const FileDetection detection = DetectFile(path);
    // Source items count from 0 and codes from 1, so code 3 becomes item 2. A file that cannot be
    // read falls back to the last choice without a message.
    if (detection.Error == dos::deOk && detection.Result.Clear())
        return static_cast<std::uint16_t>(detection.Result.BestCode() - 1);
    return SourceItem();
}

std::uint8_t AutoCodeOfFile(const std::string& path, std::uint8_t target) {
    const FileDetection detection = DetectFile(path);
    if (detection.Error != dos::deOk) {
        MessageBox("Cannot read " + path + " (DOS error " + std::to_string(detection.Error) + ").",
                   mfError | mfOKButton);
        return 0;
    }
    // The target matters here: when it reads the text as the best code does, it is returned
    // itself, so a result equal to target means there is nothing to recode.
    const std::uint8_t code = AutoSourceCode(detection.Result, target);
    if (code == 0)
        MessageBox("The code of " + Short(path) + " is not clear: " +
                       DetectVerdictText(detection.Result) + ". Choose it, or see the preview.",
                   mfError | mfOKButton);
    return code;
}

void LogAutoNote(const std::string& path, const std::string& what) {
    WriteLogLine("Translate");
    WriteLogLine("from " + LogPath(path) + " (Auto)");
    WriteLogLine(what);
    WriteLogLine("");
}
