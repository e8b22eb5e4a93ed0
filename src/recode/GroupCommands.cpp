#include "recode/GroupCommands.h"

#include "app/log/OperationLog.h"
#include "app/resource/ResourceAccess.h"
#include "dos/Dos.h"
#include "fileops/StatusBoxes.h"
#include "fileops/TStatusBoxFeedback.h"
#include "filewin/protocol/NotifyDirChanged.h"
#include "filewin/protocol/TFileCollection.h"
#include "recode/CodeChoice.h"
#include "recode/CodeTables.h"
#include "recode/TAutoSource.h"
#include "recode/TCodePairDialog.h"
#include "recode/TRecodeEngine.h"
#include "recode/UndoCommands.h"
#include "recode/undo/UndoRecorder.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"
#include "tv/TStr.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const char* SameDirText = "Files cannot be copied to same directory.";

void ErrorBox(const std::string& text) {
    MessageBox(text, mfError | mfOKButton);
}

bool HaveInterface() {
    return TProgram::Application != nullptr && TProgram::DeskTop != nullptr;
}

// The tagged entries in collection order, or the focused one when none is tagged.
std::vector<const TFileEntry*> FileSet(const TFileCollection& files, int focused) {
    std::vector<const TFileEntry*> set;
    if (AnyTagged(&files)) {
        for (int i = 0; i < files.GetCount(); ++i)
            if (const TFileEntry* e = files.EntryAt(i); e != nullptr && e->Tagged) set.push_back(e);
    } else if (const TFileEntry* e = files.EntryAt(focused)) {
        set.push_back(e);
    }
    return set;
}

std::vector<const TFileEntry*> AllEntries(const TFileCollection& files) {
    std::vector<const TFileEntry*> set;
    for (int i = 0; i < files.GetCount(); ++i)
        if (const TFileEntry* e = files.EntryAt(i)) set.push_back(e);
    return set;
}

const char* Subtitle(const TFileCollection& files) {
    return AnyTagged(&files) ? "Selected file(s)" : "Single file";
}

// The code pair dialog of the group commands; false when it was cancelled.
// The preview shows the first file of the set.
bool ChooseCodes(const std::string& subtitle, const std::string& previewPath) {
    TCodePairData data{SourceItem(), static_cast<std::uint16_t>(TargetCode - 1),
                       LineEndsItem(TargetLineEnds)};
    auto* dialog = new TCodePairDialog("Copy file(s) with decoding", subtitle);
    dialog->PreviewPath = previewPath;
    const std::uint16_t command = TProgram::Application->ExecuteDialog(dialog, &data);
    if (command == cmCancel) return false;
    TargetLineEnds = LineEndsOfItem(data.Ends);
    if (command == cmYes) {
        CopyOnly = true;
        return true;
    }
    TakeSourceItem(data.Source);
    TargetCode = static_cast<std::uint8_t>(data.Target + 1);
    // With Auto, each file's own code decides.
    CopyOnly = !SourceAuto && SourceCode == TargetCode;
    return true;
}

// A copy "as is" changes no code; with Auto each file gets the code found in it.
void SetUndoCodes(UndoRecorder& undo) {
    if (CopyOnly)
        undo.SetCodes("as is", "as is");
    else
        undo.SetCodes(SourceAuto ? "Auto" : CodeName(SourceCode), CodeName(TargetCode));
}

// The directory may be a file window's, whose root is "C:": it means the root here.
std::string Join(const std::string& dir, const TFileEntry& entry) {
    return dos::WithoutFinalBackslash(dir) + "\\" + entry.FileName();
}

// A directory as a path the DOS services compare: a bare drive "C:" stands for its root.
std::string DirKey(const std::string& dir) {
    if (dir.size() == 2 && dir[1] == ':') return dos::FExpand(dir + "\\");
    return dos::FExpand(dir);
}

bool SameDirectory(const std::string& a, const std::string& b) {
    return a == b || DirKey(a) == DirKey(b) || dos::SameFile(DirKey(a), DirKey(b));
}

// The progress box over the set's bytes while `run` works through one engine; the engine's
// end writes what is still queued before the box goes.
template <typename Run> void WithProgressBox(const std::vector<const TFileEntry*>& set, Run run) {
    std::int64_t total = 0;
    for (const TFileEntry* e : set)
        total += std::max<std::int32_t>(e->Size, 0);
    OpenProgressBox(static_cast<std::int32_t>(
        std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max())));
    {
        TStatusBoxFeedback feedback;
        run(feedback);
    }
    CloseStatusBox();
}

// Copies every file of the set into the directory, each under its own host name; answers
// whether every source was still the entry listed.
bool CopySetInto(const std::vector<const TFileEntry*>& set, const std::string& sourceDir,
                 const std::string& targetDir) {
    int missing = 0;
    WithProgressBox(set, [&](TRecodeFeedback& feedback) {
        TRecodeEngine engine(GroupQueueLimit, feedback);
        engine.OfferAll = set.size() > 1;
        TAutoSource autoSource(TAutoSource::Use::Copy);
        for (const TFileEntry* e : set)
            if (autoSource.Prepare(Join(sourceDir, *e)))
                engine.CopyInto(Join(sourceDir, *e), targetDir, e->Id);
        engine.Flush();
        missing = engine.MissingCount();
    });
    return missing == 0;
}

} // namespace

std::string CopyDestination(const std::string& typed) {
    // Kept whole: cut to fit, the path could name another directory.
    std::string dest = dos::FExpand(typed);
    return dos::WithFinalBackslash(dest);
}

int RecodeFilesInPlace(const std::vector<std::string>& paths, TRecodeFeedback& feedback,
                       const std::vector<dos::FileId>& listed) {
    TRecodeEngine engine(GroupQueueLimit, feedback);
    engine.OfferAll = paths.size() > 1;
    TAutoSource autoSource(TAutoSource::Use::InPlace);
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (autoSource.Prepare(paths[i]))
            engine.RecodeInPlace(paths[i], i < listed.size() ? listed[i] : dos::FileId{});
    engine.Flush();
    return static_cast<int>(paths.size()) - engine.CommittedCount();
}

void RecodeGroup(const std::string& dir, TFileCollection& files, int focused) {
    if (files.GetCount() == 0 || !HaveInterface()) return;
    const std::vector<const TFileEntry*> set = FileSet(files, focused);
    if (set.empty()) return;
    if (!ChooseCodes(Subtitle(files), Join(dir, *set.front())) || CopyOnly) return;

    std::vector<std::string> paths;
    std::vector<dos::FileId> listed;
    paths.reserve(set.size());
    for (const TFileEntry* e : set) {
        paths.push_back(Join(dir, *e));
        listed.push_back(e->Id);
    }
    // Each recoded copy is written beside its original and takes its place once all of the
    // batch are on the disk; an original whose copy failed keeps its old text. Every replace
    // keeps the old content for an undo.
    UndoRecorder undo("Group", dir);
    SetUndoCodes(undo);
    undo.HoldStoreBetweenFiles();
    WithProgressBox(set, [&](TRecodeFeedback& feedback) {
        static_cast<void>(RecodeFilesInPlace(paths, feedback, listed));
    });
    undo.End();
    ShowUndoProblems(undo);
    NotifyDirChanged(dir);
}

void CopyDecode(const std::string& dir, TFileCollection& files, int focused) {
    if (!HaveInterface() || ResourceFile == nullptr) return;
    const std::vector<const TFileEntry*> set = FileSet(files, focused);
    if (set.empty()) return;

    std::unique_ptr<TDialog> dialog = LoadResource<TDialog>("CopyDialog");
    std::array<char, 256> record{};
    if (dialog == nullptr || dialog->DataSize() > record.size()) {
        ErrorBox("Unable to read resources from resource file.");
        return;
    }
    TProgram::Application->ExecuteDialog(dialog.release(), record.data());
    const std::string typed = ReadLengthPrefixed(record.data(), record.size() - 1);
    if (typed.empty()) return;

    const std::string dest = CopyDestination(typed);
    // Writing into the source directory would create each target over its own source.
    if (SameDirectory(dos::WithoutFinalBackslash(dest), dir)) {
        ErrorBox(SameDirText);
        return;
    }
    if (!ChooseCodes(Subtitle(files), Join(dir, *set.front()))) return;
    {
        // Files copied over existing ones can be undone.
        UndoRecorder undo("Copy", dos::WithoutFinalBackslash(dest));
        SetUndoCodes(undo);
        undo.HoldStoreBetweenFiles();
        // A source that was no longer the file listed has its list read again.
        if (!CopySetInto(set, dir, dest)) NotifyDirChanged(dir);
        undo.End();
        ShowUndoProblems(undo);
    }
    NotifyDirChanged(dos::WithoutFinalBackslash(dest));
}

void DropCopyDecode(const std::string& destDir, const std::string& sourceDir,
                    TFileCollection& files) {
    if (!HaveInterface()) return;
    // The whole path is compared and used: cut short it could name another directory.
    const std::string& dest = destDir;
    if (SameDirectory(dest, sourceDir)) {
        ErrorBox(SameDirText);
        return;
    }
    const std::vector<const TFileEntry*> set = AllEntries(files);
    if (set.empty()) return;
    if (!ChooseCodes("Current or selected files", Join(sourceDir, *set.front()))) return;
    {
        UndoRecorder undo("Copy", dest);
        SetUndoCodes(undo);
        undo.HoldStoreBetweenFiles();
        if (!CopySetInto(set, sourceDir, dest)) NotifyDirChanged(sourceDir);
        undo.End();
        ShowUndoProblems(undo);
    }
    NotifyDirChanged(dest);
}
