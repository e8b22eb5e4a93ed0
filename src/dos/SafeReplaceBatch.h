#pragma once
/// Many files replaced together: each is written beside its destination, then all are flushed
/// at once, then each takes its destination's place, and every directory is flushed once. So a
/// group of files costs about one wait for the disk instead of one per file.

#include "dos/SafeReplace.h"

#include <memory>
#include <string>
#include <vector>

namespace dos {

class SafeReplaceBatch {
public:
    /// One more file of the batch; the caller begins it and writes it. The reference stays
    /// valid until the batch is committed or abandoned.
    SafeReplace& Add();
    /// Finishes and replaces every file that was begun, in the order added. Answers the number
    /// that failed; Messages tells why.
    int CommitAll();
    /// Removes every new file; the destinations stay as they were.
    void AbandonAll();
    [[nodiscard]] std::size_t Size() const { return Items.size(); }
    [[nodiscard]] SafeReplace& At(std::size_t index) { return *Items[index]; }
    /// The messages of the files that failed, in order.
    [[nodiscard]] std::vector<std::string> Messages() const;

private:
    std::vector<std::unique_ptr<SafeReplace>> Items;
};

} // namespace dos
