#include "recode/undo/UndoRecorder.h"

#include "dos/StateFiles.h"
#include "recode/undo/UndoJournal.h"

#include <chrono>
#include <ctime>

namespace {

// The longest the store stays locked between the files of a group.
constexpr std::int64_t MaxHoldMs = 50;

std::int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string ErrorNote(dos::DosError e) {
    return " (DOS error " + std::to_string(e) + ")";
}

// The path in the DOS form the interface shows, whatever text named it (a host path typed on
// the command line, another letter case).
std::string ShownPath(std::string_view path) {
    if (const auto host = dos::HostPath(path))
        if (const auto shown = dos::DosPathOfHost(*host)) return *shown;
    return std::string(path);
}

} // namespace

UndoRecorder::UndoRecorder(std::string kind, std::string where, UndoStore* store)
    : Store(store), Kind(std::move(kind)), Where(std::move(where)) {
    Off = UndoStoreLimits.MaxOperations <= 0;
    if (Off) return;
    if (Store == nullptr) {
        OwnStore = std::make_unique<UndoStore>();
        Store = OwnStore.get();
    }
    Previous = dos::SetReplaceWatcher(this);
}

UndoRecorder::~UndoRecorder() {
    End();
}

void UndoRecorder::SetCodes(std::string source, std::string target) {
    Source = std::move(source);
    Target = std::move(target);
}

void UndoRecorder::SetCodesFor(const std::string& destination, std::string source,
                               std::string target) {
    if (!Off) CodesOf[destination] = {std::move(source), std::move(target)};
}

void UndoRecorder::SetCodesForCurrent(const std::string& destination, std::string source,
                                      std::string target) {
    if (auto* current = dynamic_cast<UndoRecorder*>(dos::CurrentReplaceWatcher()))
        current->SetCodesFor(destination, std::move(source), std::move(target));
}

void UndoRecorder::MakeRoomFor(std::int64_t bytes) {
    if (Off || Ended || Id != 0 || Remover.joinable()) return;
    std::vector<std::string> dropped;
    if (Store->Open() == dos::deOk) dropped = Store->DropForComing(UndoStoreLimits, bytes);
    Store->Unlock();
    if (dropped.empty()) return;
    Removing.store(true);
    Remover = std::thread([this, dropped = std::move(dropped)] {
        UndoStore::RemoveDropped(dropped);
        Removing.store(false);
    });
}

void UndoRecorder::AwaitRemoval() {
    if (Remover.joinable()) Remover.join();
}

bool UndoRecorder::Start() {
    if (Off || Broken || Ended) return false;
    if (Id != 0) return true;
    // The store is read again only once what was dropped for this operation is gone.
    AwaitRemoval();
    const std::string dir = Store->Directory();
    dos::DosError e = dir.empty() ? dos::dePathNotFound : Store->Open();
    if (e == dos::deOk) {
        UndoEntry entry;
        entry.Id = Store->History().LastId() + 1;
        entry.Time = static_cast<std::int64_t>(std::time(nullptr));
        entry.Kind = Kind;
        entry.Where = ShownPath(Where);
        // The record comes before the directory: a directory that no record names is what a
        // crash left, and goes.
        e = Store->Append(OperationRecord(entry), false);
        if (e == dos::deOk) e = dos::MakePrivateDirectory(Store->OperationDirectory(entry.Id));
        if (e == dos::deOk) Id = entry.Id;
    }
    Store->Unlock();
    if (e != dos::deOk) {
        Broken = true;
        Trouble.push_back("The undo store " + (dir.empty() ? std::string("(no directory)") : dir) +
                          " cannot be used" + ErrorNote(e) +
                          "; the recoded files cannot be restored.");
        return false;
    }
    return true;
}

std::string UndoRecorder::Keep(const dos::ReplaceNotice& notice, UndoFile& file) {
    if (notice.HasDigest) {
        file.NewDigest = notice.NewDigest;
        file.NewSize = notice.NewSize;
    } else if (const dos::DosError e =
                   dos::DigestHostFile(notice.NewContent, file.NewDigest, file.NewSize);
               e != dos::deOk) {
        return "cannot be read back" + ErrorNote(e);
    }
    dos::KeptBy by = dos::KeptBy::Copy;
    const dos::DosError e = dos::KeepHostFile(notice.OldContent, Store->KeptPath(Id, file.Index),
                                              !notice.RewrittenInItsInode, UndoStoreLimits.MaxBytes,
                                              by, file.KeptSize, notice.OldSize);
    if (e == dos::deNotEnoughMemory) return "is larger than the undo store may hold";
    if (e != dos::deOk) return "could not be kept" + ErrorNote(e);
    file.How = by == dos::KeptBy::Link ? KeptAs::Link : KeptAs::Copy;
    return {};
}

UndoFile UndoRecorder::NewFile(const std::string& destination, const std::string& host) {
    UndoFile file;
    file.Index = NextIndex++;
    // The kept file is not made when its directory is missing: it is then not kept, and said so.
    if (file.Index % UndoStore::KeptPerDirectory == 0)
        static_cast<void>(Store->MakeKeptDirectory(Id, file.Index));
    // The file itself, a link followed: undo writes the old content back into it. Nothing is
    // looked up here, so that a tree of many files costs no directory reads.
    file.HostPath = host;
    file.DosPath = destination;
    file.SourceCode = Source;
    file.TargetCode = Target;
    if (const auto it = CodesOf.find(destination); it != CodesOf.end()) {
        file.SourceCode = it->second.first;
        file.TargetCode = it->second.second;
        CodesOf.erase(it);
    }
    file.How = KeptAs::NotKept;
    return file;
}

bool UndoRecorder::Record(const UndoFile& file, const std::string& destination) {
    const bool wasHeld = Store->Locked();
    dos::DosError e = Store->Lock();
    if (e == dos::deOk) e = Store->Append(FileRecord(Id, file), false);
    // Held between the files of a group, the lock saves its calls for every file; another
    // run waits for it a moment at most.
    const std::int64_t now = SteadyMilliseconds();
    if (!wasHeld) HeldSince = now;
    if (!HoldStore || e != dos::deOk || now - HeldSince >= MaxHoldMs) Store->Unlock();
    if (e == dos::deOk) {
        ++Count;
        return true;
    }
    static_cast<void>(dos::RemoveHostFile(Store->KeptPath(Id, file.Index)));
    Trouble.push_back("The undo journal in " + Store->Directory() + " cannot be written" +
                      ErrorNote(e) + "; undo cannot restore " + destination + ".");
    return false;
}

void UndoRecorder::BeforeReplace(const dos::ReplaceNotice& notice) {
    PendingName.clear();
    // Only old content is kept: a new file has nothing to restore.
    if (notice.OldContent.empty() || !Start()) return;
    UndoFile file = NewFile(notice.Destination, notice.OldContent);
    const std::string problem = Keep(notice, file);
    if (!problem.empty())
        Trouble.push_back("The old content of " + notice.Destination + " " + problem +
                          "; undo cannot restore it.");
    // Written before the new content takes the file's place, so that a crash right after
    // loses no record.
    if (!Record(file, notice.Destination)) return;
    PendingName = notice.Destination;
    PendingIndex = file.Index;
    PendingKept = file.How != KeptAs::NotKept;
}

void UndoRecorder::AfterReplace(const dos::ReplaceNotice& notice, bool replaced) {
    if (PendingName.empty() || PendingName != notice.Destination) return;
    PendingName.clear();
    if (replaced) return;
    --Count;
    if (Store->Lock() == dos::deOk)
        static_cast<void>(Store->Append(WithdrawnRecord(Id, PendingIndex), false));
    Store->Unlock();
    if (PendingKept) Store->RemoveKeptFile(Id, PendingIndex);
}

void UndoRecorder::Pause() {
    if (Store != nullptr && Id != 0 && Store->Locked()) Store->Unlock();
}

void UndoRecorder::End() {
    if (Ended) return;
    Ended = true;
    if (Off) return;
    AwaitRemoval();
    dos::SetReplaceWatcher(Previous);
    if (Id == 0) return;
    if (Store->Open() == dos::deOk) {
        static_cast<void>(Store->FlushJournal());
        Store->Prune(UndoStoreLimits, Id);
    }
    Store->Unlock();
}
