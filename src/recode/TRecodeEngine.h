#pragma once
/// The buffered engine that copies files with recoding: it reads as many whole files into
/// memory as fit, then writes them out in one batch, when memory runs short and at its end.

#include "dos/Dos.h"
#include "recode/CodeTables.h"
#include "recode/TCodeConverter.h"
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

    /// Reads the source into memory (recoded from SourceCode to TargetCode with TargetLineEnds
    /// unless CopyOnly), queues it and flushes when memory runs short. True when the whole file
    /// was read. A recoding that loses characters is asked about once the whole source is
    /// converted; No drops the copy (a target already written in parts is removed) and answers
    /// false.
    bool CopyFile(const std::string& source, const std::string& target);
    /// Writes every queued item, then frees them all but a file being copied in parts.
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

    /// Targets that were not written whole, in the order they failed; a file skipped before
    /// anything of it was written is not among them.
    [[nodiscard]] const std::vector<std::string>& FailedTargets() const { return Failures; }

    /// The loss question offers All, a Yes for the rest of the command (a group of files).
    bool OfferAll = false;

    /// The log entry of a recoded copy, held back for a caller that learns only later whether
    /// the copy took its place (group recoding).
    struct HeldEntry {
        std::string Target;
        std::vector<std::string> Lines;
    };
    /// When set, entries go here instead of to the log.
    std::vector<HeldEntry>* HeldLog = nullptr;

    bool Partial = false;
    /// Offset in the current source where its next part starts; the target's is its item's
    /// DstPos, since a recoded part can be longer than its source.
    std::int64_t NextPos = 0;
    std::unique_ptr<TCollectionOf<TCopyItem>> Queue;
    dos::DosError IOErr = dos::deOk;
    bool Retry = false;

private:
    void WriteItem(TCopyItem* item, bool last);
    bool QueueItem(TCopyItem* item);
    /// Ends the copy of the file being read: its item leaves the queue, a target already
    /// partly written is removed and counted as failed.
    void Abandon(TCopyItem* item);
    void Dispose(TCopyItem* item);
    /// The log entry of a recoded copy, with the result its writing had.
    void LogCopy(const TCopyItem& item) const;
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
    /// Writing the file being copied in parts failed: its copy ends.
    bool PartFailed = false;
};
