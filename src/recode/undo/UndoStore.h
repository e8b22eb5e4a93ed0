#pragma once
/// The undo store: the old content of every file a recoding replaced, kept in a directory of
/// the user's with a journal of the operations. Several runs of RUX may share it; each takes
/// the store's lock for the moments it reads or writes the journal.
///
///     store/journal        the records (UndoJournal.h)
///     store/lock           taken while the journal is read or written
///     store/<operation>/<n>/ the kept files of one operation, named by their index, a thousand
///                          to a directory

#include "dos/Dos.h"
#include "dos/HostFileLock.h"
#include "recode/undo/UndoHistory.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

/// How much the store keeps; the oldest operations go first when either is passed.
struct UndoLimits {
    std::int64_t MaxBytes = std::int64_t{1} << 30;
    /// 0 turns the store off: nothing is kept.
    int MaxOperations = 200;
};
/// The limits of this run, as the configuration sets them.
extern UndoLimits UndoStoreLimits;

/// The store of this user: "rux.undo" beside the program when its directory is writable (a
/// portable copy), else rux/undo in the user's state directory ($XDG_STATE_HOME, by default
/// ~/.local/state), as the log goes; named after the program. Empty when there is none.
[[nodiscard]] std::string UndoStoreDirectory();
/// Puts the store elsewhere for the rest of the run (tests); empty goes back to the default.
void SetUndoStoreDirectory(std::string hostDir);

class UndoStore {
public:
    explicit UndoStore(std::string hostDir = UndoStoreDirectory());
    ~UndoStore();
    UndoStore(const UndoStore&) = delete;
    UndoStore& operator=(const UndoStore&) = delete;

    [[nodiscard]] const std::string& Directory() const { return Dir; }

    /// Takes the lock and reads the journal: the history up to its last whole record. A
    /// damaged or cut end is cut off, and what crashed runs left that no record names goes.
    /// A journal that cannot be read at all gives an empty history; only a store that cannot
    /// be made or locked is an error.
    [[nodiscard]] dos::DosError Open();
    /// Takes the lock without reading (to append).
    [[nodiscard]] dos::DosError Lock();
    /// Lets go of the lock and of the journal kept open under it.
    void Unlock();
    [[nodiscard]] bool Locked() const { return StoreLock.Held(); }

    [[nodiscard]] UndoHistory& History() { return Known; }

    /// Appends records under the lock (which the caller holds); with `flush` they are on the
    /// disk when it returns. The journal stays open until the lock goes.
    [[nodiscard]] dos::DosError Append(std::string_view records, bool flush);
    [[nodiscard]] dos::DosError FlushJournal();

    [[nodiscard]] std::string OperationDirectory(std::uint64_t id) const;
    /// The kept old content of file `index` of an operation. The files of one operation go into
    /// directories of KeptPerDirectory each: a directory of many thousand names makes each new
    /// name cost more.
    [[nodiscard]] std::string KeptPath(std::uint64_t id, std::uint32_t index) const;
    /// Makes the directory KeptPath needs for that index (the first index of each directory
    /// calls it).
    [[nodiscard]] dos::DosError MakeKeptDirectory(std::uint64_t id, std::uint32_t index) const;
    static constexpr std::uint32_t KeptPerDirectory = 1000;

    /// Drops the oldest operations until the store is within the limits again; the operation
    /// `keep` (the newest, just recorded) always stays. Under the lock, after Open.
    void Prune(const UndoLimits& limits, std::uint64_t keep = 0);
    /// Drops from the journal the oldest operations that one more operation keeping
    /// `comingBytes` would push past the limits (never the newest), and gives the directories of
    /// their kept files for the caller to remove (RemoveDropped). Under the lock, after Open.
    [[nodiscard]] std::vector<std::string> DropForComing(const UndoLimits& limits,
                                                         std::int64_t comingBytes);
    /// Removes what DropForComing gave; needs no lock, since no record names it any more.
    static void RemoveDropped(const std::vector<std::string>& directories);
    /// Removes the kept old content of a file that is restored.
    void RemoveKeptFile(std::uint64_t id, std::uint32_t index);

private:
    [[nodiscard]] std::string JournalPath() const;
    void RemoveLeftovers();
    // Drops the oldest operations but `keep` from the history until `bytes` and `operations`
    // are within the limits, writes the journal anew and gives the dropped directories.
    std::vector<std::string> DropPast(const UndoLimits& limits, std::int64_t bytes,
                                      std::size_t operations, std::uint64_t keep);
    // Writes the journal anew from the history: after operations were dropped, and when the
    // journal was damaged.
    void Rewrite();
    // The journal open for appending while the lock is held, and its size, which nobody else
    // changes meanwhile.
    void CloseJournal();
    [[nodiscard]] dos::DosError AppendToJournal(std::string_view bytes, bool flush);
    int JournalFd = -1;
    std::int64_t JournalSize = 0;
    // Reads only what was appended since this store last read the journal, when it is still
    // that file and still ends the part read with the same record; false when it is not.
    bool ReadAppended();
    void RememberRead(const std::string& bytes, std::size_t whole);
    // The journal as last read whole up to ReadUpTo (0: read it all next time), and the digest
    // that ends that part.
    std::uint64_t ReadDevice = 0, ReadInode = 0;
    std::size_t ReadUpTo = 0;
    std::string LastDigest;

    std::string Dir;
    dos::HostFileLock StoreLock;
    // Known once: the directory is there, the journal has its header.
    bool DirectoryMade = false, JournalStarted = false;
    UndoHistory Known;
};
