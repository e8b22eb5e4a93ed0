#include "recode/undo/UndoRecoding.h"

#include "dos/ReplaceWatcher.h"
#include "dos/SafeReplace.h"
#include "dos/StateFiles.h"
#include "recode/undo/UndoJournal.h"

#include <algorithm>

namespace {

std::string ErrorNote(dos::DosError e) {
    return " (DOS error " + std::to_string(e) + ").";
}

// Writes the kept old content over the file through the safe replace.
RestoreOutcome PutBack(const std::string& kept, const std::string& dosPath, std::string& message) {
    dos::SafeReplace out;
    if (out.Begin(dosPath) != dos::deOk) {
        message = out.Message();
        return RestoreOutcome::Failed;
    }
    bool writeShort = false;
    const dos::DosError read = dos::ReadHostBlocks(kept, [&](const void* data, std::size_t count) {
        std::size_t written = 0;
        if (out.Output().Write(data, count, written) != dos::deOk || written < count)
            writeShort = true;
        return !writeShort;
    });
    if (read != dos::deOk || writeShort) {
        out.Abandon();
        message = writeShort
                      ? dosPath + " could not be written whole (disk full?); it stays as "
                                  "it was."
                      : "The kept old content of " + dosPath + " cannot be read" + ErrorNote(read);
        return RestoreOutcome::Failed;
    }
    if (out.Commit() != dos::deOk) {
        message = out.Message();
        return RestoreOutcome::Failed;
    }
    return RestoreOutcome::Restored;
}

RestoredFile Restore(UndoStore& store, std::uint64_t id, const UndoFile& file,
                     UndoQuestions& questions) {
    RestoredFile r{
        file, dos::DosPathOfHost(file.HostPath).value_or(file.DosPath), RestoreOutcome::Failed, {}};
    if (file.How == KeptAs::NotKept) {
        r.Message = "The old content of " + r.DosPath + " was not kept; it cannot be restored.";
        return r;
    }
    const std::string kept = store.KeptPath(id, file.Index);
    std::uint64_t digest = 0;
    std::int64_t size = 0;
    const dos::DosError now = dos::DigestHostFile(file.HostPath, digest, size);
    if (now != dos::deOk && now != dos::deFileNotFound) {
        r.Message = r.DosPath + " cannot be read" + ErrorNote(now);
        return r;
    }
    const bool missing = now == dos::deFileNotFound;
    // A size of -1: a run stopped while it wrote the file over, and what it wrote is not known.
    if (missing || digest != file.NewDigest || size != file.NewSize) {
        std::uint64_t keptDigest = 0;
        std::int64_t keptSize = 0;
        if (!missing && dos::DigestHostFile(kept, keptDigest, keptSize) == dos::deOk &&
            keptDigest == digest && keptSize == size) {
            r.Outcome = RestoreOutcome::AlreadyRestored;
            return r;
        }
        if (!questions.RestoreChanged(file, r.DosPath, missing)) {
            r.Outcome = RestoreOutcome::Refused;
            r.Message = r.DosPath + (missing ? " is gone" : " has changed") +
                        " since it was recoded; it was not restored.";
            return r;
        }
    }
    r.Outcome = PutBack(kept, r.DosPath, r.Message);
    return r;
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
    for (auto it = op.Files.rbegin(); it != op.Files.rend(); ++it) {
        if (it->Restored) continue;
        RestoredFile r = Restore(store, op.Id, *it, questions);
        if (r.Outcome == RestoreOutcome::Restored || r.Outcome == RestoreOutcome::AlreadyRestored) {
            // On the disk before the kept copy goes.
            dos::DosError e = store.Lock();
            if (e == dos::deOk) e = store.Append(RestoredRecord(op.Id, it->Index), true);
            store.Unlock();
            if (e == dos::deOk) store.RemoveKeptFile(op.Id, it->Index);
        }
        result.Files.push_back(std::move(r));
    }
    if (store.Lock() == dos::deOk) static_cast<void>(store.Append(UndoneRecord(op.Id), true));
    store.Unlock();
    dos::SetReplaceWatcher(watcher);
    return result;
}
