#pragma once
/// What the undo store knows: the recording operations, oldest first, each with the files it
/// replaced and what became of them since.

#include <cstdint>
#include <string>
#include <vector>

/// How a file's old content was kept.
enum class KeptAs : std::uint8_t {
    /// The old file itself, by a hard link.
    Link = 1,
    Copy = 2,
    /// The old content could not be kept; the file cannot be restored.
    NotKept = 3,
};

struct UndoFile {
    std::uint32_t Index = 0;
    /// The file as it was named when it was recoded, and its host path.
    std::string DosPath, HostPath;
    /// The names of the codes it was recoded from and to.
    std::string SourceCode, TargetCode;
    KeptAs How = KeptAs::NotKept;
    std::int64_t KeptSize = 0;
    /// Size and digest of what RUX wrote; the size is -1 while the file was being written over
    /// (a crash then leaves it unknown).
    std::int64_t NewSize = 0;
    std::uint64_t NewDigest = 0;
    /// Its old content is back.
    bool Restored = false;
};

struct UndoEntry {
    std::uint64_t Id = 0;
    /// Seconds since 1970, UTC.
    std::int64_t Time = 0;
    /// What the user did ("Edit code", "Group", ...) and on what: a file or a directory.
    std::string Kind, Where;
    std::vector<UndoFile> Files;
    /// Undo ran on it; files it could not restore may still be tried again.
    bool Undone = false;

    /// Bytes its kept files hold in the store (a restored file's are gone).
    [[nodiscard]] std::int64_t StoreBytes() const;
    [[nodiscard]] std::size_t RestoredCount() const;
    [[nodiscard]] UndoFile* FindFile(std::uint32_t index);
};

class UndoHistory {
public:
    std::vector<UndoEntry> Entries;

    [[nodiscard]] UndoEntry* Find(std::uint64_t id);
    [[nodiscard]] std::uint64_t LastId() const;
    /// The newest operation that undo has not run on and that replaced at least one file.
    [[nodiscard]] UndoEntry* LastToUndo();
    [[nodiscard]] std::int64_t StoreBytes() const;

    // The journal's records as they are read back. A record about an operation the history
    // does not hold (dropped meanwhile) changes nothing.
    void AddOperation(UndoEntry entry);
    void AddFile(std::uint64_t operation, UndoFile file);
    /// The file was not replaced after all: it is no part of the operation.
    void WithdrawFile(std::uint64_t operation, std::uint32_t index);
    void MarkRestored(std::uint64_t operation, std::uint32_t index);
    /// What RUX wrote into a file written over in place, known once the writing ended.
    void SetNewContent(std::uint64_t operation, std::uint32_t index, std::int64_t size,
                       std::uint64_t digest);
    void MarkUndone(std::uint64_t operation);
};
