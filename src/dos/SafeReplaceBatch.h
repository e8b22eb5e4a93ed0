#pragma once
/// Many files replaced together: each is written beside its destination and closed, then all
/// are flushed at once (one flush of each file system they lie on, never one per file), then
/// each takes its destination's place, and every directory is flushed once. So a group of
/// files costs about one wait for the disk instead of one per file.

#include "dos/SafeReplace.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace dos {

class SafeReplaceBatch {
public:
    /// One more file of the batch; the caller begins it and writes it. The reference stays
    /// valid until the batch is committed or abandoned.
    SafeReplace& Add();
    /// A file begun (and perhaps written) elsewhere joins the batch.
    SafeReplace& Adopt(std::unique_ptr<SafeReplace> replace);
    /// Finishes every file that was begun and flushes them all to the disk; where the flush of
    /// a file system fails, each file on it is flushed alone, to tell which failed. Answers the
    /// number of files that failed so far.
    int FlushAll();
    /// Puts one flushed file in its destination's place (its directory is flushed later, by
    /// SyncDirectories).
    DosError ReplaceAt(std::size_t index);
    /// Flushes the directories whose entries ReplaceAt changed.
    void SyncDirectories();
    /// FlushAll, ReplaceAt for each file in the order added, SyncDirectories. Answers the
    /// number that failed; Messages tells why.
    int CommitAll();
    /// Removes every new file that has not taken its place; those destinations stay as they
    /// were.
    void AbandonAll();
    /// Drops the views of the directories the replaces of the batch changed (begun with
    /// SafeReplace::LeaveViews), to be read again when next asked for.
    void DropViews() const;
    [[nodiscard]] std::size_t Size() const { return Items.size(); }
    [[nodiscard]] SafeReplace& At(std::size_t index) { return *Items[index]; }
    /// The messages of the files that failed, in order.
    [[nodiscard]] std::vector<std::string> Messages() const;

private:
    std::vector<std::unique_ptr<SafeReplace>> Items;
    std::set<std::string> Changed;
};

} // namespace dos
