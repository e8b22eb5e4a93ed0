#pragma once
/// The host entry a DOS name was made for: its device and inode. A name shown to the user
/// keeps this identity, so that a command on the name acts on that very entry.

#include <cstdint>

namespace dos {

struct FileId {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    // When the entry was made, in nanoseconds, where the file system keeps it (else 0): a file
    // deleted and made again often gets the inode number of the old one.
    std::uint64_t Born = 0;

    /// Zero for a result that did not look at the entry (a names-only search).
    [[nodiscard]] bool Known() const { return Inode != 0; }
    friend bool operator==(const FileId&, const FileId&) = default;
};

} // namespace dos
