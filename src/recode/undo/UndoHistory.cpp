/*
 * Holds the undo operations in memory and applies to them the changes that journal records
 * describe. Lookups are binary searches, so they work only while Entries is sorted by Id and each
 * Files by Index; AddOperation and AddFile keep that order by inserting at the sorted place. A
 * change to a file finds its operation first and the file second, so an operation has to be added
 * before its files, and a file before anything that alters it.
 */
#include "recode/undo/UndoHistory.h"

#include <algorithm>

std::int64_t UndoEntry::StoreBytes() const {
    std::int64_t bytes = 0;
    // A NotKept file adds nothing, whatever its KeptSize: a Link of 100 bytes, a restored Copy of
    // 50 and a NotKept of 70 give 100.
    for (const UndoFile& f : Files)
        if (!f.Restored && (f.How == KeptAs::Link || f.How == KeptAs::Copy)) bytes += f.KeptSize;
    return bytes;
}

std::size_t UndoEntry::RestoredCount() const {
    return static_cast<std::size_t>(
        std::count_if(Files.begin(), Files.end(), [](const UndoFile& f) { return f.Restored; }));
}

// Files stay in index order and operations in id order, so that reading back the journal of
// a tree of many thousand files takes no quadratic time.
UndoFile* UndoEntry::FindFile(std::uint32_t index) {
    const auto it =
        std::lower_bound(Files.begin(), Files.end(), index,
                         [](const UndoFile& f, std::uint32_t i) { return f.Index < i; });
    // The search stops at the first index not below the wanted one, so equality must be tested:
    // with files 1 and 4, asking for 3 lands on 4 and gives null. The pointer holds only until
    // Files next changes.
    return it != Files.end() && it->Index == index ? &*it : nullptr;
}

UndoEntry* UndoHistory::Find(std::uint64_t id) {
    const auto it = std::lower_bound(Entries.begin(), Entries.end(), id,
                                     [](const UndoEntry& e, std::uint64_t i) { return e.Id < i; });
    return it != Entries.end() && it->Id == id ? &*it : nullptr;
}

std::uint64_t UndoHistory::LastId() const {
    std::uint64_t last = 0;
    for (const UndoEntry& e : Entries)
        last = std::max(last, e.Id);
    return last;
}

UndoEntry* UndoHistory::LastToUndo() {
    // Going backwards meets the highest id first. An operation whose files were all withdrawn is
    // passed over, as there is nothing to put back.
    for (auto it = Entries.rbegin(); it != Entries.rend(); ++it)
        if (!it->Undone && !it->Files.empty()) return &*it;
    return nullptr;
}

std::int64_t UndoHistory::StoreBytes() const {
    std::int64_t bytes = 0;
    for (const UndoEntry& e : Entries)
        bytes += e.StoreBytes();
    return bytes;
}

void UndoHistory::AddOperation(UndoEntry entry) {
    // The first record of an id wins; a repeated one would otherwise stand beside it with an empty
    // or different file list.
    if (Find(entry.Id) != nullptr) return;
    // Runs that overlapped may have appended out of order; the history stays by id.
    const auto at =
        std::upper_bound(Entries.begin(), Entries.end(), entry.Id,
                         [](std::uint64_t id, const UndoEntry& e) { return id < e.Id; });
    // Inserting can move the entries, so pointers that Find gave earlier must not be used after
    // this.
    Entries.insert(at, std::move(entry));
}

void UndoHistory::AddFile(std::uint64_t operation, UndoFile file) {
    UndoEntry* e = Find(operation);
    if (e == nullptr) return;
    const auto at =
        std::lower_bound(e->Files.begin(), e->Files.end(), file.Index,
                         [](const UndoFile& f, std::uint32_t i) { return f.Index < i; });
    // A repeated index is dropped as well and does not update the file; later changes come through
    // SetNewContent and MarkRestored.
    if (at != e->Files.end() && at->Index == file.Index) return;
    e->Files.insert(at, std::move(file));
}

void UndoHistory::WithdrawFile(std::uint64_t operation, std::uint32_t index) {
    UndoEntry* e = Find(operation);
    if (e == nullptr) return;
    // Erasing keeps the order of the remaining files, so FindFile still works.
    std::erase_if(e->Files, [&](const UndoFile& f) { return f.Index == index; });
}

void UndoHistory::MarkRestored(std::uint64_t operation, std::uint32_t index) {
    if (UndoEntry* e = Find(operation))
        if (UndoFile* f = e->FindFile(index)) f->Restored = true;
}

void UndoHistory::SetNewContent(std::uint64_t operation, std::uint32_t index, std::int64_t size,
                                std::uint64_t digest) {
    if (UndoEntry* e = Find(operation))
        if (UndoFile* f = e->FindFile(index)) {
            f->NewSize = size;
            f->NewDigest = digest;
        }
}

void UndoHistory::MarkUndone(std::uint64_t operation) {
    if (UndoEntry* e = Find(operation)) e->Undone = true;
}
