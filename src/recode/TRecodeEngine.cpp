#include "recode/TRecodeEngine.h"

#include "app/log/OperationLog.h"
#include "recode/CodeChoice.h"
#include "recode/TCopyItem.h"
#include "recode/TranslateBlock.h"
#include "recode/feedback/RecodeFeedback.h"
#include "tv/TCollection.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The collection cannot index more chunks than this for one item.
constexpr std::int64_t MaxItemBytes =
    static_cast<std::int64_t>(MaxCollectionSize) * TRecodeEngine::ChunkSize;

std::optional<int> FirstStage(std::uint8_t source) {
    if (source == PivotCode) return std::nullopt;
    return TableIndex(source, TableDirection::ToPivot);
}

std::optional<int> SecondStage(std::uint8_t target) {
    if (target == PivotCode) return std::nullopt;
    return TableIndex(target, TableDirection::FromPivot);
}

bool KnownCode(std::uint8_t code) {
    return code >= 1 && code <= CodeCount;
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

bool TRecodeEngine::CopyFile(const std::string& source, const std::string& target) {
    if (!Valid()) return false;
    if (dos::SameFile(source, target)) {
        // Writing the target would destroy the source before it is read whole.
        Show("Cannot copy " + source + " onto itself.");
        return false;
    }
    // A copy as is needs no table, so unreadable tables cannot stop it.
    if (!CopyOnly) {
        if (!KnownCode(SourceCode) || !KnownCode(TargetCode)) {
            Show(ErrorText(0));
            return false;
        }
        if (LoadRecodeTable(FirstStage(SourceCode), SecondStage(TargetCode)) != dos::deOk) {
            Show("Unable to read the code tables.");
            return false;
        }
        ComposeLookup(Lookup);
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

    do {
        bool overflow = false;
        dos::File in;
        while ((IOErr = in.Open(item->SrcName, dos::OpenMode::ReadOnly)) != dos::deOk) {
            if (!FileError(item->SrcName, reReadAccess)) {
                Abandon(item);
                return false;
            }
        }
        if (Partial) {
            (void)in.Seek(NextPos);
            item->DstPos = NextPos;
            item->CreateNew = false;
        }
        Partial = false;

        std::int64_t size = 0;
        (void)in.Size(size);
        item->ByteCount = std::max<std::int64_t>(size - NextPos, 0);
        std::int64_t free = std::min(dos::MaxAvail() - MemoryReserve, MaxItemBytes);
        if (item->ByteCount > 0 && free <= 0 && Queue->GetCount() > 1) {
            FlushOthers(item);
            free = std::min(dos::MaxAvail() - MemoryReserve, MaxItemBytes);
        }
        if (item->ByteCount > 0 && free <= 0) {
            // Not even a part fits after everything else was written: no progress is possible.
            (void)in.Close();
            Abandon(item);
            return Error(reNoMemory);
        }
        if (free > 0 && item->ByteCount > free) {
            item->ByteCount = free;
            overflow = true;
            Partial = true;
            item->DstPos = NextPos;
        }

        std::int64_t remaining = item->ByteCount;
        bool readFailed = false;
        do {
            const auto want =
                static_cast<std::size_t>(std::min<std::int64_t>(remaining, ChunkSize));
            auto chunk = std::make_unique<TCopyItem::Chunk>(want);
            if (!chunk->Valid()) {
                (void)in.Close();
                Abandon(item);
                return Error(reNoMemory);
            }
            std::size_t got = 0;
            if (in.Read(chunk->Data, want, got) != dos::deOk) readFailed = true;
            chunk->Used = got;
            if (!CopyOnly && got > 0) TranslateBlock(Lookup, chunk->Data, chunk->Data, got);
            item->Buffers.push_back(std::move(chunk));
            Reading(item->SrcName, static_cast<std::int32_t>(got));
            remaining -= static_cast<std::int64_t>(got);
            if (got < want) break; // the file ended early or could not be read further
        } while (remaining > 0);
        if (readFailed) {
            (void)in.Close();
            Abandon(item);
            return Error(reReadAccess);
        }
        if (remaining > 0) {
            // The file shrank while it was read: what was read is all there is.
            item->ByteCount -= remaining;
            if (overflow) {
                overflow = false;
                Partial = false;
            }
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

    // The entry waits for the writing: a copy whose target could not be written is not logged
    // as complete.
    item->ReadWhole = true;
    return true;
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
    std::vector<std::string> lines =
        TranslateEntry(item.SrcName, item.DstName, item.SourceCodeName, item.TargetCodeName);
    // A copy abandoned halfway or written short has its target removed or incomplete.
    if (item.Failed || !item.ReadWhole)
        for (std::string& line : lines)
            if (line == "Complete") line = "Error writing target file";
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
    if (partOfFile) NextPos += item->ByteCount;

    bool shortWrite = false;
    for (auto& chunk : item->Buffers) {
        if (shortWrite) break;
        std::size_t written = 0;
        const dos::DosError e = out.Write(chunk->Data, chunk->Used, written);
        Writing(item->DstName, static_cast<std::int32_t>(written));
        if (e != dos::deOk || written < chunk->Used) shortWrite = true;
        chunk.reset();
    }
    item->FreeBuffers();
    if (!Partial) (void)out.SetTime(item->SrcTime);
    // A close that fails loses what the system still held of the data, as a short write does.
    if (out.Close() != dos::deOk) shortWrite = true;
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
