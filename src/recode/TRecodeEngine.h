#pragma once
/// The buffered engine that copies files with recoding: it reads as many whole files into
/// memory as fit, then writes them out in one batch, when memory runs short and at its end.

#include "dos/BlockPool.h"
#include "dos/Dos.h"
#include "dos/LookupPass.h"
#include "dos/TargetName.h"
#include "recode/CodeTables.h"
#include "recode/TCodeConverter.h"
#include "recode/WriteAhead.h"
#include "tv/Objects.h"

#include <chrono>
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

    /// Reads the source into memory (recoded from SourceCode to TargetCode with TargetLineEnds
    /// unless CopyOnly), queues it and flushes when memory runs short. True when the whole file
    /// was read. The target is asked about when it exists. A recoding that loses characters is
    /// asked about once the whole source is converted; No drops the copy (parts already
    /// written go with their new file) and answers false.
    bool CopyFile(const std::string& source, const std::string& target);
    /// The same into a directory, where the copy takes the source's own host name (its long
    /// name and letter case), never its DOS name. With the identity of the entry a list showed,
    /// a source that is no longer that entry is "File not found." and is not copied.
    bool CopyInto(const std::string& source, const std::string& destDir,
                  const dos::FileId& listed = {});
    /// The same with the source as its own target: its recoded copy takes its place, with the
    /// time of the operation.
    bool RecodeInPlace(const std::string& source, const dos::FileId& listed = {});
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
    /// Sources that were no longer the entries listed: the list they came from is out of date.
    [[nodiscard]] int MissingCount() const { return Missing; }
    /// The command ends: Esc was confirmed between files (nothing more is read, written or
    /// replaced), or Cancel answered the question about a target (nothing more is read; what
    /// was read before is still written).
    [[nodiscard]] bool Stopped() const { return StopAsked || NoMore; }

    /// The loss question offers All, a Yes for the rest of the command (a group of files).
    bool OfferAll = false;

    bool Partial = false;
    /// Offset in the current source where its next part starts; the target's is its item's
    /// DstPos, since a recoded part can be longer than its source.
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
    /// The pass the lookups of the next file belong to: the last one while it is young, so
    /// that a directory of many files is not looked at again for each; a new one after a
    /// flush, which changed the directories, and whenever another program may have.
    const dos::LookupPass& FreshPass();
    void WriteItem(TCopyItem* item, bool last);
    /// The queued items that may be written on worker threads (WriteAhead), by their index.
    std::vector<WriteAhead::Job> AheadJobs();
    /// An item written ahead joins the batch as if WriteItem had written it.
    void TakeWritten(TCopyItem& item, std::unique_ptr<dos::SafeReplace> written);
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
    /// Makes Converter ready for SourceCode, TargetCode and TargetLineEnds; false when the
    /// tables cannot be read.
    bool PrepareConverter();
    /// The most bytes of the source that the next block may read for the item: at most a chunk,
    /// and no more than the memory left takes once converted. 0 when nothing fits.
    [[nodiscard]] std::size_t BlockRoom(std::int64_t remaining, const TCopyItem& item) const;
    /// Reads the next block of the source into the item's chunks, converted unless AsIs;
    /// gives the bytes read, or -1 when reading failed and -2 when memory ran out.
    std::int64_t ReadBlock(dos::File& in, TCopyItem& item, std::size_t want);
    /// Appends converted data to the item in chunks of at most ChunkSize; false when memory ran
    /// out.
    bool Append(TCopyItem& item, const std::uint8_t* data, std::size_t count,
                std::size_t sourceBytes);
    /// The loss question of a file read whole; false when the user declined.
    bool AcceptLoss(TCopyItem& item);
    /// Ends the copy of a file whose loss the user declined: nothing of it stays.
    void Decline(TCopyItem* item);

    TRecodeFeedback& Feedback;
    /// The chunks' memory, kept for the run: a second copy does not fault it in again.
    dos::BlockPool& Pool = dos::BlockPool::ForTheRun();
    /// The conversion of the file being copied, which lasts through all of its parts.
    TCodeConverter Converter;
    /// A conversion prepared once for the codes and line ends it was made for; each file
    /// starts from a copy of it.
    TCodeConverter Prepared;
    struct TConversionKey {
        std::uint8_t Source = 0;
        std::uint8_t Target = 0;
        LineEnds Ends = LineEnds::AsTheyAre;
        bool operator==(const TConversionKey&) const = default;
    };
    std::optional<TConversionKey> PreparedFor;
    std::vector<std::uint8_t> InBlock;
    std::vector<std::uint8_t> OutBlock;
    /// Source bytes read whose output has not come yet, for the progress of writing it.
    std::size_t CarriedSource = 0;
    /// The file being read is copied unchanged (CopyOnly, or equal codes).
    bool AsIs = false;
    /// All was answered: later losses of this command are not asked about.
    bool AcceptAllLosses = false;
    std::vector<std::string> Failures;
    std::vector<std::string> PendingLog;
    /// Writing the file being copied in parts failed: its copy ends.
    bool PartFailed = false;
    /// All was answered: later targets that exist are replaced without asking.
    bool ReplaceAll = false;
    bool StopAsked = false;
    bool NoMore = false;
    int Committed = 0;
    int Missing = 0;
    /// The time recoded files in place get, taken once when the first of them is written.
    std::optional<std::uint32_t> OperationTime;
    /// About one redraw of the screen: what another program changes meanwhile shows no later
    /// than what the user sees of it.
    static constexpr std::chrono::milliseconds PassLength{30};
    std::optional<dos::LookupPass> ReadPass;
    /// Items of the batch were written ahead, with the views of their directories left.
    bool WroteAhead = false;
    std::chrono::steady_clock::time_point PassBegan;
};
