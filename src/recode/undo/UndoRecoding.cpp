#include "recode/undo/UndoRecoding.h"

#include "dos/ReplaceWatcher.h"
#include "dos/SafeReplace.h"
#include "dos/SafeReplaceBatch.h"
#include "dos/StateFiles.h"
#include "recode/undo/UndoJournal.h"

#include <algorithm>
#include <memory>

namespace {

// Files restored together: written, flushed together, then put in their places. Each holds a
// handle until its new content is written.
constexpr std::size_t RestoreGroup = 256;

std::string ErrorNote(dos::DosError e) {
    return " (DOS error " + std::to_string(e) + ").";
}

// One file on its way back.
struct Restoring {
    RestoredFile Result;
    // The file as it is now, opened before anything of the group is written: it is replaced by
    // the name it was opened under, and only while it stays as it was checked.
    dos::File Current;
    std::unique_ptr<dos::SafeReplace> Replace;
};

// Whether the file gets its old content back: it is still what RUX wrote, or the caller says
// so. Sets the outcome when it does not.
bool Decide(UndoStore& store, std::uint64_t id, Restoring& r, UndoQuestions& questions) {
    const UndoFile& file = r.Result.File;
    if (file.How == KeptAs::NotKept) {
        r.Result.Message =
            "The old content of " + r.Result.DosPath + " was not kept; it cannot be restored.";
        return false;
    }
    std::uint64_t digest = 0;
    std::int64_t size = 0;
    const dos::DosError now = dos::DigestHostFile(file.HostPath, digest, size);
    if (now != dos::deOk && now != dos::deFileNotFound) {
        r.Result.Message = r.Result.DosPath + " cannot be read" + ErrorNote(now);
        return false;
    }
    const bool missing = now == dos::deFileNotFound;
    // A size of -1: a run stopped while it wrote the file over, and what it wrote is not known.
    if (missing || digest != file.NewDigest || size != file.NewSize) {
        std::uint64_t keptDigest = 0;
        std::int64_t keptSize = 0;
        if (!missing &&
            dos::DigestHostFile(store.KeptPath(id, file.Index), keptDigest, keptSize) ==
                dos::deOk &&
            keptDigest == digest && keptSize == size) {
            r.Result.Outcome = RestoreOutcome::AlreadyRestored;
            return false;
        }
        if (!questions.RestoreChanged(file, r.Result.DosPath, missing)) {
            r.Result.Outcome = RestoreOutcome::Refused;
            r.Result.Message = r.Result.DosPath + (missing ? " is gone" : " has changed") +
                               " since it was recoded; it was not restored.";
            return false;
        }
    }
    if (!missing) static_cast<void>(r.Current.Open(r.Result.DosPath, dos::OpenMode::ReadOnly));
    return true;
}

// Writes the kept old content beside the file; false with the message set.
bool Write(UndoStore& store, std::uint64_t id, Restoring& r) {
    const std::string& dosPath = r.Result.DosPath;
    r.Replace = std::make_unique<dos::SafeReplace>();
    dos::SafeReplace& out = *r.Replace;
    const dos::DosError begun =
        r.Current.IsOpen() ? out.BeginInPlace(r.Current, dosPath) : out.Begin(dosPath);
    if (begun != dos::deOk) {
        r.Result.Message = out.Message();
        return false;
    }
    bool writeShort = false;
    const dos::DosError read = dos::ReadHostBlocks(
        store.KeptPath(id, r.Result.File.Index), [&](const void* data, std::size_t count) {
            std::size_t written = 0;
            if (out.Output().Write(data, count, written) != dos::deOk || written < count)
                writeShort = true;
            return !writeShort;
        });
    if (read != dos::deOk || writeShort) {
        out.Abandon();
        r.Result.Message =
            writeShort ? dosPath + " could not be written whole (disk full?); it stays as it was."
                       : "The kept old content of " + dosPath + " cannot be read" + ErrorNote(read);
        return false;
    }
    if (out.Finish(dos::FlushBy::Caller) != dos::deOk) {
        r.Result.Message = out.Message();
        return false;
    }
    return true;
}

// Restores a group: every file written, flushed together, each put in its place, the
// directories flushed once; then the journal learns them all at once.
void RestoreGroupOf(UndoStore& store, std::uint64_t id, std::vector<Restoring>& group,
                    UndoResult& result) {
    dos::SafeReplaceBatch batch;
    std::vector<std::pair<Restoring*, std::size_t>> written;
    for (Restoring& r : group) {
        if (r.Replace == nullptr) continue;
        written.emplace_back(&r, batch.Size());
        batch.Adopt(std::move(r.Replace));
    }
    static_cast<void>(batch.FlushAll());
    for (const auto& [r, index] : written) {
        dos::SafeReplace& replace = batch.At(index);
        if (replace.Failure() == dos::ReplaceFailure::None && batch.ReplaceAt(index) == dos::deOk)
            r->Result.Outcome = RestoreOutcome::Restored;
        else
            r->Result.Message = replace.Message();
        static_cast<void>(r->Current.Close());
    }
    batch.SyncDirectories();
    std::string records;
    for (const Restoring& r : group)
        if (r.Result.Outcome == RestoreOutcome::Restored ||
            r.Result.Outcome == RestoreOutcome::AlreadyRestored)
            records += RestoredRecord(id, r.Result.File.Index);
    // On the disk before the kept copies go.
    dos::DosError e = records.empty() ? dos::deFileNotFound : store.Lock();
    if (e == dos::deOk) e = store.Append(records, true);
    store.Unlock();
    for (Restoring& r : group) {
        if (e == dos::deOk && (r.Result.Outcome == RestoreOutcome::Restored ||
                               r.Result.Outcome == RestoreOutcome::AlreadyRestored))
            store.RemoveKeptFile(id, r.Result.File.Index);
        result.Files.push_back(std::move(r.Result));
    }
    group.clear();
}

} // namespace

bool UndoResult::Complete() const {
    return Found && StoreError.empty() &&
           std::all_of(Files.begin(), Files.end(), [](const RestoredFile& f) {
               return f.Outcome == RestoreOutcome::Restored ||
                      f.Outcome == RestoreOutcome::AlreadyRestored;
           });
}

std::size_t UndoResult::Count(RestoreOutcome outcome) const {
    return static_cast<std::size_t>(std::count_if(
        Files.begin(), Files.end(), [&](const RestoredFile& f) { return f.Outcome == outcome; }));
}

UndoResult UndoRecoding(UndoStore& store, std::uint64_t id, UndoQuestions& questions) {
    UndoResult result;
    if (const dos::DosError e = store.Open(); e != dos::deOk) {
        result.StoreError =
            "The undo store " + store.Directory() + " cannot be used" + ErrorNote(e);
        store.Unlock();
        return result;
    }
    const UndoEntry* entry = id == 0 ? store.History().LastToUndo() : store.History().Find(id);
    if (entry == nullptr) {
        store.Unlock();
        return result;
    }
    result.Found = true;
    result.Operation = *entry;
    // Another run may record meanwhile; the lock is taken only to write.
    store.Unlock();

    // Restoring is no recoding: nothing of it goes into the store.
    dos::ReplaceWatcher* watcher = dos::SetReplaceWatcher(nullptr);
    const UndoEntry& op = result.Operation;
    // Each group is looked at whole before anything of it is written: the writing changes the
    // directories, and the DOS view of a changed directory is read again at the next name
    // looked up in it.
    std::vector<const UndoFile*> files;
    for (auto it = op.Files.rbegin(); it != op.Files.rend(); ++it)
        if (!it->Restored) files.push_back(&*it);
    std::vector<Restoring> group;
    for (std::size_t start = 0; start < files.size(); start += RestoreGroup) {
        const std::size_t end = std::min(files.size(), start + RestoreGroup);
        for (std::size_t i = start; i < end; ++i) {
            const UndoFile& f = *files[i];
            group.push_back({{f,
                              dos::DosPathOfHost(f.HostPath).value_or(f.DosPath),
                              RestoreOutcome::Failed,
                              {}},
                             {},
                             nullptr});
        }
        std::vector<bool> chosen;
        for (Restoring& r : group)
            chosen.push_back(Decide(store, op.Id, r, questions));
        for (std::size_t i = 0; i < group.size(); ++i)
            if (chosen[i] && !Write(store, op.Id, group[i])) {
                group[i].Replace.reset();
                static_cast<void>(group[i].Current.Close());
            }
        RestoreGroupOf(store, op.Id, group, result);
    }
    if (store.Lock() == dos::deOk) static_cast<void>(store.Append(UndoneRecord(op.Id), true));
    store.Unlock();
    dos::SetReplaceWatcher(watcher);
    return result;
}
