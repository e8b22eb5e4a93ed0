#include "recode/GroupCommands.h"

#include "app/log/OperationLog.h"
#include "app/resource/ResourceAccess.h"
#include "dos/Dos.h"
#include "dos/WorkFile.h"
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

// Copies into another directory take the sources' host names, so that long names survive;
// the work directory of an in-place recoding keeps the DOS names, by which the copies go back.
enum class CopyNames { Dos, Host };

std::string TargetPath(const std::string& dir, const TFileEntry& entry, CopyNames names) {
    if (names == CopyNames::Dos || entry.LongName.empty()) return Join(dir, entry);
    return dos::WithoutFinalBackslash(dir) + "\\" + entry.LongName + entry.LongExt;
}

// Copies every file of the set through one engine, with the progress box; answers the targets
// that were not written whole. With `held`, the log entries are kept there instead of written.
std::vector<std::string> CopySet(const std::vector<const TFileEntry*>& set,
                                 const std::string& sourceDir, const std::string& targetDir,
                                 CopyNames names,
                                 std::vector<TRecodeEngine::HeldEntry>* held = nullptr,
                                 TAutoSource::Use use = TAutoSource::Use::Copy) {
    std::int64_t total = 0;
    for (const TFileEntry* e : set)
        total += std::max<std::int32_t>(e->Size, 0);
    OpenProgressBox(static_cast<std::int32_t>(
        std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max())));
    std::vector<std::string> failed;
    {
        TStatusBoxFeedback feedback;
        TRecodeEngine engine(GroupQueueLimit, feedback);
        engine.OfferAll = set.size() > 1;
        engine.HeldLog = held;
        TAutoSource autoSource(use);
        for (const TFileEntry* e : set) {
            if (autoSource.Prepare(Join(sourceDir, *e)))
                engine.CopyFile(Join(sourceDir, *e), TargetPath(targetDir, *e, names));
        }
        engine.Flush();
        failed = engine.FailedTargets();
    }
    CloseStatusBox();
    return failed;
}

// A directory as a path the DOS services compare: a bare drive "C:" stands for its root.
std::string DirKey(const std::string& dir) {
    if (dir.size() == 2 && dir[1] == ':') return dos::FExpand(dir + "\\");
    return dos::FExpand(dir);
}

bool SameDirectory(const std::string& a, const std::string& b) {
    return a == b || DirKey(a) == DirKey(b) || dos::SameFile(DirKey(a), DirKey(b));
}

bool Contains(const std::vector<std::string>& names, const std::string& path) {
    const std::string key = dos::FExpand(path);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return dos::FExpand(n) == key; });
}

// The file that marks a work directory as a run's own while it works.
bool IsRunMark(const std::string& path) {
    const std::optional<std::string> host = dos::HostPath(path);
    return host &&
           dos::WorkFile::IsWorkName(host->substr(host->rfind('/') + 1), dos::WorkKind::Mark);
}

// The plain files of a directory, by their DOS names; the marks of runs are not among them.
std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> names;
    dos::SearchRec rec;
    for (dos::DosError e = dos::FindFirst(dir + "\\*.*", dos::faAnyFile, rec); e == dos::deOk;
         e = dos::FindNext(rec)) {
        if ((rec.Attr & (dos::faDirectory | dos::faVolumeID)) == 0 &&
            !IsRunMark(dir + "\\" + rec.Name))
            names.push_back(rec.Name);
    }
    return names;
}

bool Exists(const std::string& path) {
    std::uint8_t attr = 0;
    return dos::GetFAttr(path, attr) == dos::deOk;
}

// A work directory left by a run that was killed: a copy whose original is gone had already
// taken its place when the run stopped, and goes back there; the others go, as their originals
// still hold their text. Answers whether the directory is gone.
bool RecoverLeftWorkDir(const std::string& dir, const std::string& work) {
    if (!dos::WorkFile::LeftByEndedRun(work, dos::WorkKind::Mark)) return false;
    for (const std::string& name : FilesIn(work)) {
        const std::string copy = work + "\\" + name;
        const std::string original = dir + "\\" + name;
        if (Exists(original))
            static_cast<void>(dos::Erase(copy));
        else
            static_cast<void>(dos::Rename(copy, original));
    }
    dos::SearchRec rec;
    for (dos::DosError e = dos::FindFirst(work + "\\*.*", dos::faAnyFile, rec); e == dos::deOk;
         e = dos::FindNext(rec)) {
        if (IsRunMark(work + "\\" + rec.Name))
            static_cast<void>(dos::Erase(work + "\\" + rec.Name));
    }
    return dos::RmDir(work) == dos::deOk;
}

// Moves the recoded copies over their originals; answers the copies that stayed in the work
// directory.
std::vector<std::string> ReplaceOriginals(const std::string& dir, const std::string& work,
                                          const std::vector<std::string>& failed,
                                          UndoRecorder& undo) {
    const std::uint32_t now = dos::PackTime(dos::Now());
    std::vector<std::string> kept;
    for (const std::string& name : FilesIn(work)) {
        const std::string copy = work + "\\" + name;
        const std::string original = dir + "\\" + name;
        if (Contains(failed, copy)) {
            // An incomplete copy must not replace its original, which keeps its old code.
            (void)dos::Erase(copy);
            continue;
        }
        bool moved = false;
        // Once the original is erased, its old content lives on in the undo store only.
        undo.AroundMove(original, copy, [&] {
            const dos::DosError erased = dos::Erase(original);
            moved = (erased == dos::deOk || erased == dos::deFileNotFound) &&
                    dos::Rename(copy, original) == dos::deOk;
            return erased == dos::deOk;
        });
        if (!moved) {
            kept.push_back(copy);
            continue;
        }
        dos::File file;
        if (file.Open(original, dos::OpenMode::ReadWrite) == dos::deOk) {
            (void)file.SetTime(now);
            (void)file.Close();
        }
    }
    return kept;
}

} // namespace

std::string CopyDestination(const std::string& typed) {
    // Kept whole: cut to fit, the path could name another directory.
    std::string dest = dos::FExpand(typed);
    return dos::WithFinalBackslash(dest);
}

void RecodeGroup(const std::string& dir, TFileCollection& files, int focused) {
    if (files.GetCount() == 0 || !HaveInterface()) return;
    const std::vector<const TFileEntry*> set = FileSet(files, focused);
    if (set.empty()) return;
    if (!ChooseCodes(Subtitle(files), Join(dir, *set.front())) || CopyOnly) return;

    const std::string work = dir + "\\" + GroupWorkDirName;
    // What a killed run left stands in no later run's way.
    if (dos::MkDir(work) != dos::deOk &&
        (!RecoverLeftWorkDir(dir, work) || dos::MkDir(work) != dos::deOk)) {
        ErrorBox("\x03"
                 "Couldn't create RUXTMP.302 directory");
        return;
    }
    dos::WorkFile mark;
    static_cast<void>(mark.Create(work, dos::WorkKind::Mark));
    std::vector<TRecodeEngine::HeldEntry> entries;
    UndoRecorder undo("Group", dir);
    SetUndoCodes(undo);
    const std::vector<std::string> failed =
        CopySet(set, dir, work, CopyNames::Dos, &entries, TAutoSource::Use::InPlace);
    const std::vector<std::string> kept = ReplaceOriginals(dir, work, failed, undo);
    undo.End();
    // A copy that did not take its original's place is no complete recoding.
    for (TRecodeEngine::HeldEntry& entry : entries) {
        for (std::string& line : entry.Lines) {
            if (line == "Complete" && Contains(kept, entry.Target))
                line = "Error writing target file";
            WriteLogLine(line);
        }
    }
    mark.Remove();
    const bool removed = dos::RmDir(work) == dos::deOk;
    if (!kept.empty()) {
        // Nothing recoded is thrown away: what could not take its original's place stays.
        ErrorBox(std::to_string(kept.size()) +
                 " file(s) could not be replaced; the recoded copies stay in " + work);
    } else if (!removed) {
        ErrorBox("Couldn't remove " + work + " directory");
    }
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
        CopySet(set, dir, dest, CopyNames::Host);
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
        CopySet(set, sourceDir, dest, CopyNames::Host);
        undo.End();
        ShowUndoProblems(undo);
    }
    NotifyDirChanged(dest);
}
