#include "recode/TRecodeEngine.h"

#include "app/log/OperationLog.h"
#include "dos/ReplaceWatcher.h"
#include "recode/CodeChoice.h"
#include "recode/LossTexts.h"
#include "recode/TCopyItem.h"
#include "recode/feedback/RecodeFeedback.h"
#include "tv/TCollection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// The collection cannot index more chunks than this for one item.
constexpr std::int64_t MaxItemBytes =
    static_cast<std::int64_t>(MaxCollectionSize) * TRecodeEngine::ChunkSize;

// The smallest block read after the first of a part, unless the file ends there.
constexpr std::size_t MinBlock = 4096;

bool KnownCode(std::uint8_t code) {
    return code >= 1 && code <= LastCode();
}

} // namespace

TRecodeEngine::TRecodeEngine(int queueLimit, TRecodeFeedback& feedback) : Feedback(feedback) {
    const int limit = std::max(queueLimit, 1);
    auto queue = std::make_unique<TCollectionOf<TCopyItem>>(limit, std::max(limit / 2, 1));
    if (queue->Limit < limit) {
        Show(ErrorText(reNoMemory));
        return;
    }
    Queue = std::move(queue);
}

TRecodeEngine::~TRecodeEngine() {
    if (Queue != nullptr && Queue->GetCount() > 0) Flush();
}

bool TRecodeEngine::QueueItem(TCopyItem* item) {
    if (Queue->Insert(item)) return true;
    // A full queue (or a refused growth of its array) is written out to make room.
    const bool keepPartial = Partial;
    Partial = false;
    Flush();
    Partial = keepPartial;
    return Queue->Insert(item);
}

bool TRecodeEngine::PrepareConverter() {
    const TConversionKey key{SourceCode, TargetCode, TargetLineEnds};
    if (PreparedFor != key) {
        PreparedFor.reset();
        if (Prepared.Prepare(SourceCode, TargetCode, TargetLineEnds) != dos::deOk) return false;
        PreparedFor = key;
    }
    Converter = Prepared;
    return true;
}

std::size_t TRecodeEngine::BlockRoom(std::int64_t remaining, const TCopyItem& item) const {
    const auto most = static_cast<std::size_t>(
        std::min<std::int64_t>(remaining, static_cast<std::int64_t>(ChunkSize)));
    const std::int64_t free =
        std::min(dos::MaxAvail() - MemoryReserve, MaxItemBytes - item.ByteCount);
    if (free <= 0) return 0;
    const auto room = static_cast<std::size_t>(free);
    if (AsIs) return std::min(most, room);
    if (Converter.MaxOutput(most) <= room) return most;
    // The largest block whose output surely fits.
    std::size_t low = 0;
    std::size_t high = most;
    while (low < high) {
        const std::size_t mid = low + (high - low + 1) / 2;
        if (Converter.MaxOutput(mid) <= room)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

bool TRecodeEngine::Append(TCopyItem& item, const std::uint8_t* data, std::size_t count,
                           std::size_t sourceBytes) {
    // Source bytes that made no output yet (a cut UTF-8 sequence) go with the next output.
    std::size_t sourceLeft = sourceBytes + CarriedSource;
    CarriedSource = sourceLeft;
    if (count == 0) return true;
    const std::size_t sourceTotal = sourceLeft;
    std::size_t done = 0;
    while (done < count) {
        const std::size_t size = std::min(count - done, ChunkSize);
        auto chunk = std::make_unique<TCopyItem::Chunk>(size);
        if (!chunk->Valid()) return false;
        std::memcpy(chunk->Data, data + done, size);
        chunk->Used = size;
        done += size;
        // The source bytes go with the output in proportion; the last piece takes the rest.
        chunk->Source = done == count ? sourceLeft : sourceTotal * size / count;
        sourceLeft -= chunk->Source;
        item.ByteCount += static_cast<std::int64_t>(size);
        item.Buffers.push_back(std::move(chunk));
    }
    CarriedSource = 0;
    return true;
}

std::int64_t TRecodeEngine::ReadBlock(dos::File& in, TCopyItem& item, std::size_t want) {
    std::size_t got = 0;
    if (AsIs) {
        auto chunk = std::make_unique<TCopyItem::Chunk>(want);
        if (!chunk->Valid()) return -2;
        const bool failed = in.Read(chunk->Data, want, got) != dos::deOk;
        chunk->Used = got;
        chunk->Source = got;
        item.ByteCount += static_cast<std::int64_t>(got);
        item.Buffers.push_back(std::move(chunk));
        return failed ? -1 : static_cast<std::int64_t>(got);
    }
    if (InBlock.empty()) {
        InBlock.resize(ChunkSize);
        OutBlock.resize(TCodeConverter::WorstOutput(ChunkSize));
    }
    if (in.Read(InBlock.data(), want, got) != dos::deOk) return -1;
    const std::size_t made = Converter.Convert(InBlock.data(), got, OutBlock.data());
    if (!Append(item, OutBlock.data(), made, got)) return -2;
    return static_cast<std::int64_t>(got);
}

bool TRecodeEngine::CopyFile(const std::string& source, const std::string& target) {
    if (!Valid()) return false;
    if (dos::SameFile(source, target)) {
        // Writing the target would destroy the source before it is read whole.
        Show("Cannot copy " + source + " onto itself.");
        return false;
    }
    // A copy as is needs no table, so unreadable tables cannot stop it; between equal codes
    // there is nothing to convert.
    AsIs = CopyOnly || SourceCode == TargetCode;
    if (!AsIs) {
        if (!KnownCode(SourceCode) || !KnownCode(TargetCode)) {
            Show(ErrorText(0));
            return false;
        }
        if (!PrepareConverter()) {
            Show("Unable to read the code tables.");
            return false;
        }
    }

    auto* item = new TCopyItem(target, source);
    item->DstPos = 0;
    item->CreateNew = true;
    item->Recoded = !CopyOnly;
    if (item->Recoded) {
        item->SourceCodeName = CodeName(SourceCode);
        item->TargetCodeName = CodeName(TargetCode);
    }
    if (!QueueItem(item)) {
        delete item;
        return Error(reNoMemory);
    }
    NextPos = 0;
    Partial = false;
    PartFailed = false;
    CarriedSource = 0;

    do {
        bool overflow = false;
        dos::File in;
        while ((IOErr = in.Open(item->SrcName, dos::OpenMode::ReadOnly)) != dos::deOk) {
            if (!FileError(item->SrcName, reReadAccess)) {
                Abandon(item);
                return false;
            }
        }
        // A later part goes on where the last one ended, in the source and in the target
        // (whose offset the writing of that part advanced).
        if (Partial) {
            (void)in.Seek(NextPos);
            item->CreateNew = false;
        }
        Partial = false;

        std::int64_t size = 0;
        (void)in.Size(size);
        std::int64_t remaining = std::max<std::int64_t>(size - NextPos, 0);
        const bool nothingLeft = remaining == 0;
        item->ByteCount = 0;
        if (remaining > 0 && BlockRoom(remaining, *item) == 0 && Queue->GetCount() > 1)
            FlushOthers(item);
        if (remaining > 0 && BlockRoom(remaining, *item) == 0) {
            // Not even a part fits after everything else was written: no progress is possible.
            (void)in.Close();
            Abandon(item);
            return Error(reNoMemory);
        }

        bool readFailed = false;
        for (bool first = true; remaining > 0; first = false) {
            const std::size_t want = BlockRoom(remaining, *item);
            // Room for the worst case shrinks with each block while the actual output is
            // smaller; a part ends before its blocks get tiny.
            if (want == 0 ||
                (!first && want < MinBlock && static_cast<std::int64_t>(want) < remaining)) {
                overflow = true;
                Partial = true;
                break;
            }
            const std::int64_t got = ReadBlock(in, *item, want);
            if (got == -2) {
                (void)in.Close();
                Abandon(item);
                return Error(reNoMemory);
            }
            if (got < 0) {
                readFailed = true;
                break;
            }
            Reading(item->SrcName, static_cast<std::int32_t>(got));
            remaining -= got;
            NextPos += got;
            // The file ended early (it shrank while it was read): what was read is all there is.
            if (static_cast<std::size_t>(got) < want) break;
        }
        if (readFailed) {
            (void)in.Close();
            Abandon(item);
            return Error(reReadAccess);
        }
        if (!Partial && !AsIs) {
            // The end of the source: what the conversion still holds goes out.
            std::array<std::uint8_t, TCodeConverter::WorstOutput(0)> tail{};
            const std::size_t made = Converter.Finish(tail.data());
            if (!Append(*item, tail.data(), made, 0)) {
                (void)in.Close();
                Abandon(item);
                return Error(reNoMemory);
            }
        }
        // An empty file still has its one empty chunk, and its reading is told.
        if (item->Buffers.empty()) {
            item->Buffers.push_back(std::make_unique<TCopyItem::Chunk>(0));
            if (nothingLeft) Reading(item->SrcName, 0);
        }
        (void)in.GetTime(item->SrcTime);
        (void)in.Close();

        if (overflow) {
            Flush();
            if (PartFailed) {
                Abandon(item);
                return false;
            }
        }
    } while (Partial);

    if (!AsIs && !AcceptLoss(*item)) {
        Decline(item);
        return false;
    }
    // The entry waits for the writing: a copy whose target could not be written is not logged
    // as complete.
    item->ReadWhole = true;
    return true;
}

bool TRecodeEngine::AcceptLoss(TCopyItem& item) {
    const std::uint64_t lost = Converter.Lost();
    if (lost == 0) return true;
    item.LostLine = LostCharactersText(lost, TargetCode);
    if (AcceptAllLosses) return true;
    switch (Feedback.AskRecodeAnyway(LossQuestionText(lost, item.SrcName, TargetCode), OfferAll)) {
    case TRecodeFeedback::Answer::All: AcceptAllLosses = true; return true;
    case TRecodeFeedback::Answer::Yes: return true;
    case TRecodeFeedback::Answer::No: return false;
    }
    return false;
}

void TRecodeEngine::Decline(TCopyItem* item) {
    Queue->Delete(item);
    // Parts already written are no copy the user wants.
    if (item->Touched) (void)dos::Erase(item->DstName);
    item->Declined = true;
    LogCopy(*item);
    delete item;
    Partial = false;
    PartFailed = false;
}

void TRecodeEngine::FlushOthers(TCopyItem* item) {
    const bool keepPartial = Partial;
    Queue->Delete(item);
    Partial = false;
    Flush();
    Partial = keepPartial;
    (void)Queue->Insert(item);
}

void TRecodeEngine::Abandon(TCopyItem* item) {
    Queue->Delete(item);
    // Parts already written would leave a truncated file under the target's name.
    if (item->Touched) (void)dos::Erase(item->DstName);
    if (item->Touched || item->Failed) {
        Failures.push_back(item->DstName);
        LogCopy(*item);
    }
    delete item;
    Partial = false;
    PartFailed = false;
}

void TRecodeEngine::Dispose(TCopyItem* item) {
    if (item->Failed) Failures.push_back(item->DstName);
    if (item->ReadWhole) LogCopy(*item);
    delete item;
}

void TRecodeEngine::LogCopy(const TCopyItem& item) const {
    if (!item.Recoded) return;
    std::vector<std::string> lines = TranslateEntry(item.SrcName, item.DstName, item.SourceCodeName,
                                                    item.TargetCodeName, item.LostLine);
    // A copy abandoned halfway or written short has its target removed or incomplete.
    const char* result = item.Declined                    ? "Cancelled"
                         : item.Failed || !item.ReadWhole ? "Error writing target file"
                                                          : "Complete";
    for (std::string& line : lines)
        if (line == "Complete") line = result;
    if (HeldLog != nullptr) {
        HeldLog->push_back({item.DstName, std::move(lines)});
        return;
    }
    for (const std::string& line : lines)
        WriteLogLine(line);
}

void TRecodeEngine::Flush() {
    if (!Valid()) return;
    const int count = Queue->GetCount();
    for (int i = 0; i < count; ++i)
        WriteItem(Queue->ItemAt(i), i == count - 1);
    const int keep = Partial ? 1 : 0;
    while (Queue->GetCount() > keep) {
        TCopyItem* first = Queue->ItemAt(0);
        Queue->AtDelete(0);
        Dispose(first);
    }
}

void TRecodeEngine::WriteItem(TCopyItem* item, bool last) {
    const bool partOfFile = last && Partial;
    dos::File out;
    // A file written over keeps its old content in the undo store.
    dos::ReplaceWatcher* watcher = dos::CurrentReplaceWatcher();
    if (watcher != nullptr && item->CreateNew && !item->Touched)
        watcher->BeforeOverwrite(item->DstName);
    for (;;) {
        IOErr = item->CreateNew ? out.Create(item->DstName)
                                : out.Open(item->DstName, dos::OpenMode::ReadWrite);
        if (IOErr == dos::deOk) break;
        Retry = FileError(item->DstName, reWriteAccess);
        if (!Retry) {
            item->Failed = true;
            item->FreeBuffers();
            if (partOfFile) PartFailed = true;
            return;
        }
    }
    item->Touched = true;
    (void)out.Seek(item->DstPos);
    // The next part of that file is written after this one.
    if (partOfFile) item->DstPos += item->ByteCount;

    bool shortWrite = false;
    for (auto& chunk : item->Buffers) {
        if (shortWrite) break;
        std::size_t written = 0;
        const dos::DosError e = out.Write(chunk->Data, chunk->Used, written);
        const std::size_t moved =
            written == chunk->Used ? chunk->Source
                                   : (chunk->Used > 0 ? chunk->Source * written / chunk->Used : 0);
        Writing(item->DstName, static_cast<std::int32_t>(moved));
        if (e != dos::deOk || written < chunk->Used) shortWrite = true;
        chunk.reset();
    }
    item->FreeBuffers();
    if (!Partial) (void)out.SetTime(item->SrcTime);
    // A close that fails loses what the system still held of the data, as a short write does.
    if (out.Close() != dos::deOk) shortWrite = true;
    if (watcher != nullptr && !partOfFile) watcher->AfterOverwrite(item->DstName);
    if (shortWrite) {
        item->Failed = true;
        if (partOfFile) PartFailed = true;
        Error(reDiskFull);
    }
}

void TRecodeEngine::Reading(const std::string& name, std::int32_t count) {
    Feedback.Progress(TRecodeFeedback::Step::Reading, name, count);
}

void TRecodeEngine::Writing(const std::string& name, std::int32_t count) {
    Feedback.Progress(TRecodeFeedback::Step::Writing, name, count);
}

void TRecodeEngine::Show(const std::string& text) {
    Feedback.Report(text);
}

bool TRecodeEngine::FileError(const std::string& name, int code) {
    return Feedback.AskRetry(name, ErrorText(code));
}

bool TRecodeEngine::Error(int code) {
    Show(ErrorText(code));
    return false;
}

std::string TRecodeEngine::ErrorText(int code) const {
    switch (code) {
    case reNoMemory: return "Unable to allocate memory.";
    case reRename: return "Unable to rename to final name.";
    case reNotFound: return "File not found.";
    case reNeverFlushed: return "File never flushed from buffers";
    case reDiskFull: return "Unable to write to file.  Disk full?";
    case reReadAccess: return "Unable to open for read access";
    case reWriteAccess: return "Unable to open for write access";
    default: return "Unknown error.";
    }
}
