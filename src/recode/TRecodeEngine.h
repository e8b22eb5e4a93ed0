#pragma once
/// The buffered engine that copies files with recoding: it reads as many whole files into
/// memory as fit, then writes them out in one batch, when memory runs short and at its end.

#include "dos/BlockPool.h"
#include "dos/Dos.h"
#include "dos/TargetName.h"
#include "recode/CodeTables.h"
#include "tv/Objects.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TCopyItem;
class TRecodeFeedback;
template <typename T> class TCollectionOf;

/// Error codes of the engine.
inline constexpr int reNoMemory = -99;
inline constexpr int reRename = -6;
inline constexpr int reNotFound = -5;
inline constexpr int reNeverFlushed = -4;
inline constexpr int reDiskFull = -3;
inline constexpr int reReadAccess = -2;
inline constexpr int reWriteAccess = -1;

class TRecodeEngine : public TObject {
public:
    /// The largest block read or written by one call.
    static constexpr std::size_t ChunkSize = 61440;
    /// Memory left free when deciding how much of a file to read.
    static constexpr std::int64_t MemoryReserve = 4096;

    /// Init: a queue of that limit and half of it as delta. When the queue cannot be made the
    /// text of reNoMemory is shown and Valid() is false. The feedback outlives the engine.
    TRecodeEngine(int queueLimit, TRecodeFeedback& feedback);
    /// Done: writes everything still queued. A derived class that overrides the reporting
    /// methods calls Flush in its own destructor, so that its overrides do the last writing.
    ~TRecodeEngine() override;
    TRecodeEngine(const TRecodeEngine&) = delete;
    TRecodeEngine& operator=(const TRecodeEngine&) = delete;

    [[nodiscard]] bool Valid() const { return Queue != nullptr; }

    /// Reads the source into memory (recoded from SourceCode to TargetCode unless CopyOnly),
    /// queues it and flushes when memory runs short. True when the whole file was read. The
    /// target is asked about when it exists.
    bool CopyFile(const std::string& source, const std::string& target);
    /// The same into a directory, where the copy takes the source's own host name (its long
    /// name and letter case), never its DOS name.
    bool CopyInto(const std::string& source, const std::string& destDir);
    /// The same with the source as its own target: its recoded copy takes its place, with the
    /// time of the operation.
    bool RecodeInPlace(const std::string& source);
    /// Writes every queued item beside its target, flushes them all to the disk together, then
    /// puts each in its target's place; then frees them all but a file being copied in parts.
    void Flush();

    /// Progress: called after each chunk with the bytes moved; passed on to the feedback.
    virtual void Reading(const std::string& name, std::int32_t count);
    virtual void Writing(const std::string& name, std::int32_t count);
    /// Reports a line of text to the user through the feedback.
    virtual void Show(const std::string& text);
    /// Asks the feedback whether to try the file again, giving the error's text; true for Retry.
    virtual bool FileError(const std::string& name, int code);
    /// Shows the error's text; false.
    virtual bool Error(int code);
    [[nodiscard]] virtual std::string ErrorText(int code) const;

    /// Targets that were not written whole or did not take their place, in the order they
    /// failed; a file skipped before anything of it was written is not among them.
    [[nodiscard]] const std::vector<std::string>& FailedTargets() const { return Failures; }
    /// Copies that took their target's place.
    [[nodiscard]] int CommittedCount() const { return Committed; }
    /// The command ends: Esc was confirmed between files (nothing more is read, written or
    /// replaced), or Cancel answered the question about a target (nothing more is read; what
    /// was read before is still written).
    [[nodiscard]] bool Stopped() const { return StopAsked || NoMore; }

    bool Partial = false;
    std::int64_t NextPos = 0;
    std::unique_ptr<TCollectionOf<TCopyItem>> Queue;
    dos::DosError IOErr = dos::deOk;
    bool Retry = false;

private:
    bool Copy(TCopyItem* item);
    /// Finds the item's target; for a copy onto an existing file, asks whether to replace it.
    /// False when the file is not to be copied.
    bool PlanTarget(TCopyItem& item);
    /// Begins the new content of the item's target, asking Retry/Abort while it cannot.
    bool BeginOutput(TCopyItem& item);
    /// Flushes the items written whole in one batch and puts them in their targets' places.
    void CommitWritten();
    bool StopWanted();
    void WriteItem(TCopyItem* item, bool last);
    bool QueueItem(TCopyItem* item);
    /// Ends the copy of the file being read: its item leaves the queue, a target already
    /// partly written is removed and counted as failed.
    void Abandon(TCopyItem* item);
    void Dispose(TCopyItem* item);
    /// The log entry of a recoded copy, with the result its writing had, kept for WriteLog.
    void LogCopy(const TCopyItem& item);
    void WriteLog();
    /// Writes the queued items other than the one being read, to make room for it.
    void FlushOthers(TCopyItem* item);

    TRecodeFeedback& Feedback;
    /// The chunks' memory, kept for the engine's life; it outlives every item.
    dos::BlockPool Pool;
    ByteLookup Lookup{};
    std::vector<std::string> Failures;
    std::vector<std::string> PendingLog;
    /// Writing the file being copied in parts failed: its copy ends.
    bool PartFailed = false;
    /// All was answered: later targets that exist are replaced without asking.
    bool ReplaceAll = false;
    bool StopAsked = false;
    bool NoMore = false;
    int Committed = 0;
    /// The time recoded files in place get, taken once when the first of them is written.
    std::optional<std::uint32_t> OperationTime;
};
