#pragma once
/// One operation of the user's that recodes files (a file in place, a group, a tree, a copy
/// over existing files): while the recorder lives, every file whose content a safe replace
/// drops has its old content kept in the undo store, and the journal records it. An operation
/// that replaced no file leaves no trace.
///
///     UndoRecorder undo("Edit code", path);
///     undo.SetCodes(CodeName(from), CodeName(to));
///     RecodeFile(path, path, from, to);
///     // undo.Problems(): files whose old content could not be kept

#include "dos/ReplaceWatcher.h"
#include "recode/undo/UndoStore.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class UndoRecorder : public dos::ReplaceWatcher {
public:
    /// `kind` and `where` describe the operation in the history. Without a store the user's
    /// own is used.
    UndoRecorder(std::string kind, std::string where, UndoStore* store = nullptr);
    /// Ends the operation.
    ~UndoRecorder() override;
    UndoRecorder(const UndoRecorder&) = delete;
    UndoRecorder& operator=(const UndoRecorder&) = delete;

    /// The codes the next files are recoded from and to (names).
    void SetCodes(std::string source, std::string target);
    /// The codes of one file, by the name the safe replace is given: files written in a batch
    /// are replaced later, each with codes of its own.
    void SetCodesFor(const std::string& destination, std::string source, std::string target);
    /// The same for the recorder that watches now, if any: for code that learns a file's codes
    /// one file at a time (Auto) without holding the recorder.
    static void SetCodesForCurrent(const std::string& destination, std::string source,
                                   std::string target);

    /// The store stays locked from one file's record to the next, for a moment at most, until
    /// Pause: for a group replaced file after file, whose questions come after a Pause.
    void HoldStoreBetweenFiles() { HoldStore = true; }

    void BeforeReplace(const dos::ReplaceNotice& notice) override;
    void AfterReplace(const dos::ReplaceNotice& notice, bool replaced) override;
    void Pause() override;
    [[nodiscard]] bool Freeing() const override { return Removing.load(); }
    /// Makes room for an operation that will keep about `bytes` of old content, before its work
    /// begins: the oldest operations that it would push past the limits go now (as they would
    /// once it is recorded), and their files are removed while the work goes on, since freeing
    /// a large file takes long on some file systems.
    void MakeRoomFor(std::int64_t bytes);
    /// Puts the journal on the disk and drops what the limits no longer allow; the recorder
    /// records nothing more.
    void End();

    /// One sentence for each file whose old content could not be kept, and for a store that
    /// could not be used.
    [[nodiscard]] const std::vector<std::string>& Problems() const { return Trouble; }
    /// Files recorded so far.
    [[nodiscard]] std::size_t Recorded() const { return Count; }
    /// The operation's id in the store; 0 while nothing is recorded.
    [[nodiscard]] std::uint64_t Operation() const { return Id; }

private:
    bool Start();
    void AwaitRemoval();
    // Keeps the old content and takes the digest of the new; answers what went wrong.
    std::string Keep(const dos::ReplaceNotice& notice, UndoFile& file);
    // A new record of the operation for the file, with the codes it gets; false after telling
    // why when the journal cannot take it.
    UndoFile NewFile(const std::string& destination, const std::string& host);
    bool Record(const UndoFile& file, const std::string& destination);

    std::unique_ptr<UndoStore> OwnStore;
    UndoStore* Store;
    dos::ReplaceWatcher* Previous = nullptr;
    std::string Kind, Where, Source, Target;
    std::uint64_t Id = 0;
    std::uint32_t NextIndex = 0;
    std::size_t Count = 0;
    bool Off = false, Broken = false, Ended = false, HoldStore = false;
    // When the lock held between files was taken (steady clock, milliseconds).
    std::int64_t HeldSince = 0;
    // The file between BeforeReplace and AfterReplace.
    std::string PendingName;
    std::uint32_t PendingIndex = 0;
    bool PendingKept = false;
    std::vector<std::string> Trouble;
    std::thread Remover;
    std::atomic<bool> Removing{false};
    std::unordered_map<std::string, std::pair<std::string, std::string>> CodesOf;
};
