#include "recode/TRecodeEngine.h"

#include "app/log/OperationLog.h"
#include "dos/SafeReplaceBatch.h"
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
    // The items' chunks go back to the pool while it is still there.
    Queue.reset();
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
    auto* item = new TCopyItem(target, source);
    item->Where = TCopyItem::Placement::Path;
    return Copy(item);
}

bool TRecodeEngine::CopyInto(const std::string& source, const std::string& destDir) {
    std::string dir, name, ext;
    dos::FSplit(source, dir, name, ext);
    auto* item = new TCopyItem(dos::WithoutFinalBackslash(destDir) + "\\" + name + ext, source);
    item->Where = TCopyItem::Placement::IntoDir;
    item->DstDir = destDir;
    return Copy(item);
}

bool TRecodeEngine::RecodeInPlace(const std::string& source) {
    auto* item = new TCopyItem(source, source);
    item->Where = TCopyItem::Placement::InPlace;
    return Copy(item);
}

bool TRecodeEngine::StopWanted() {
    if (!StopAsked && Feedback.StopRequested()) StopAsked = true;
    return StopAsked;
}

bool TRecodeEngine::PlanTarget(TCopyItem& item) {
    const dos::DosError found = item.Where == TCopyItem::Placement::IntoDir
                                    ? item.Target.ForCopy(item.SrcName, item.DstDir)
                                    : item.Target.ForPath(item.DstName);
    // A target that cannot be found now is asked about when it is written (Retry/Abort).
    if (found != dos::deOk) return true;
    item.DstName = item.Target.Path();
    if (item.Where == TCopyItem::Placement::InPlace) return true;
    if (item.Target.SameFileAs(item.SrcName)) {
        Show("Cannot copy " + item.SrcName + " onto itself.");
        return false;
    }
    if (!item.Target.Exists() || ReplaceAll) return true;
    switch (Feedback.AskReplace(item.DstName)) {
    case TRecodeFeedback::ReplaceAnswer::All: ReplaceAll = true; return true;
    case TRecodeFeedback::ReplaceAnswer::Yes: return true;
    case TRecodeFeedback::ReplaceAnswer::No: return false;
    case TRecodeFeedback::ReplaceAnswer::Cancel: NoMore = true; return false;
    }
    return false;
}

bool TRecodeEngine::Copy(TCopyItem* newItem) {
    std::unique_ptr<TCopyItem> owned(newItem);
    if (!Valid() || NoMore || StopWanted()) return false;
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

    TCopyItem* item = owned.get();
    item->DstPos = 0;
    item->CreateNew = true;
    item->Recoded = !CopyOnly;
    if (item->Recoded) {
        item->SourceCodeName = CodeName(SourceCode);
        item->TargetCodeName = CodeName(TargetCode);
    }
    if (!QueueItem(item)) return Error(reNoMemory);
    owned.release();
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
        } else {
            (void)in.Stamp(item->SrcStamp);
            if (!PlanTarget(*item)) {
                (void)in.Close();
                Queue->Delete(item);
                delete item;
                return false;
            }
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
            auto chunk = std::make_unique<TCopyItem::Chunk>(Pool, want);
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
            // Stopped at that flush, which dropped the item with the rest.
            if (StopAsked) return false;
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
    // Parts already written go with their new file; the target stays as it was.
    item->Output.reset();
    if (item->Touched || item->Failed) {
        Failures.push_back(item->DstName);
        LogCopy(*item);
        WriteLog();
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

void TRecodeEngine::LogCopy(const TCopyItem& item) {
    if (!item.Recoded) return;
    std::vector<std::string> lines =
        TranslateEntry(item.SrcName, item.DstName, item.SourceCodeName, item.TargetCodeName);
    // Only a copy that took its target's place is complete; one the user stopped before that
    // left its target as it was.
    if (!item.Committed) {
        const char* result = StopAsked && !item.Failed ? "Cancelled" : "Error writing target file";
        for (std::string& line : lines)
            if (line == "Complete") line = result;
    }
    PendingLog.insert(PendingLog.end(), lines.begin(), lines.end());
}

void TRecodeEngine::WriteLog() {
    // The entries of a batch reach the disk together, not with a flush for every line.
    WriteLogLines(PendingLog);
    PendingLog.clear();
}

void TRecodeEngine::Flush() {
    if (!Valid()) return;
    const int count = Queue->GetCount();
    for (int i = 0; i < count; ++i) {
        if (StopWanted()) break;
        WriteItem(Queue->ItemAt(i), i == count - 1);
    }
    CommitWritten();
    // What was read but not written because the user stopped goes as it is.
    if (StopAsked) Partial = false;
    const int keep = Partial ? 1 : 0;
    while (Queue->GetCount() > keep) {
        TCopyItem* first = Queue->ItemAt(0);
        Queue->AtDelete(0);
        Dispose(first);
    }
    WriteLog();
}

bool TRecodeEngine::BeginOutput(TCopyItem& item) {
    auto output = std::make_unique<dos::SafeReplace>();
    for (;;) {
        // A target not found before (its directory was missing) is looked for again on Retry.
        if (!item.Target.Valid()) {
            if (item.Where == TCopyItem::Placement::IntoDir)
                static_cast<void>(item.Target.ForCopy(item.SrcName, item.DstDir));
            else
                static_cast<void>(item.Target.ForPath(item.DstName));
            if (item.Target.Valid()) item.DstName = item.Target.Path();
        }
        IOErr = output->Begin(item.Target, item.SrcName, item.SrcStamp);
        if (IOErr == dos::deOk) break;
        Retry = FileError(item.DstName, reWriteAccess);
        if (!Retry) return false;
    }
    item.Output = std::move(output);
    item.Touched = true;
    return true;
}

void TRecodeEngine::WriteItem(TCopyItem* item, bool last) {
    const bool partOfFile = last && Partial;
    if (item->Failed) return;
    if (item->Output == nullptr && !BeginOutput(*item)) {
        item->Failed = true;
        item->FreeBuffers();
        if (partOfFile) PartFailed = true;
        return;
    }
    if (partOfFile) NextPos += item->ByteCount;

    // The parts of a file are written one after another into the same new file.
    dos::File& out = item->Output->Output();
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
    if (!shortWrite && !partOfFile) {
        // The copy gets its time once it is whole, and keeps it only if it takes its place.
        std::uint32_t time = item->SrcTime;
        if (item->Where == TCopyItem::Placement::InPlace) {
            if (!OperationTime) OperationTime = dos::PackTime(dos::Now());
            time = *OperationTime;
        }
        (void)out.SetTime(time);
        // Closed now, flushed with the others of this batch: a group of files keeps one file
        // open at a time.
        if (item->Output->Finish(dos::FlushBy::Caller) != dos::deOk) shortWrite = true;
    }
    if (shortWrite) {
        // Nothing written short ever stands under the target's name.
        item->Output.reset();
        item->Failed = true;
        if (partOfFile) PartFailed = true;
        Error(reDiskFull);
    }
}

void TRecodeEngine::CommitWritten() {
    dos::SafeReplaceBatch batch;
    std::vector<TCopyItem*> members;
    const int count = Queue->GetCount();
    for (int i = 0; i < count; ++i) {
        TCopyItem* item = Queue->ItemAt(i);
        // A file in parts commits with the flush that writes its last part.
        if (Partial && i == count - 1) continue;
        if (item->Output == nullptr || item->Failed) continue;
        batch.Adopt(std::move(item->Output));
        members.push_back(item);
    }
    if (members.empty()) return;
    Feedback.Progress(TRecodeFeedback::Step::Flushing, std::string(), 0);
    static_cast<void>(batch.FlushAll());
    for (std::size_t i = 0; i < members.size(); ++i) {
        TCopyItem& item = *members[i];
        if (batch.At(i).Failure() == dos::ReplaceFailure::None) {
            if (StopWanted()) break;
            Feedback.Progress(TRecodeFeedback::Step::Replacing, item.DstName, 0);
            if (batch.ReplaceAt(i) == dos::deOk) {
                item.Committed = true;
                ++Committed;
                continue;
            }
        }
        item.Failed = true;
        Show(batch.At(i).Message());
    }
    batch.SyncDirectories();
    // What the user stopped before its turn stays as it was.
    batch.AbandonAll();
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
