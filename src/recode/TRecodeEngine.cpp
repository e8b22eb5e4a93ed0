#include "recode/TRecodeEngine.h"

#include "app/log/OperationLog.h"
#include "dos/LookupPass.h"
#include "dos/ReplaceWatcher.h"
#include "dos/SafeReplaceBatch.h"
#include "recode/CodeChoice.h"
#include "recode/LossTexts.h"
#include "recode/TCopyItem.h"
#include "recode/WriteAhead.h"
#include "recode/feedback/RecodeFeedback.h"
#include "tv/TCollection.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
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
    Queue.reset();
    Pool.Rest();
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
        auto chunk = std::make_unique<TCopyItem::Chunk>(Pool, size);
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
        auto chunk = std::make_unique<TCopyItem::Chunk>(Pool, want);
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
    auto* item = new TCopyItem(target, source);
    item->Where = TCopyItem::Placement::Path;
    return Copy(item);
}

bool TRecodeEngine::CopyInto(const std::string& source, const std::string& destDir,
                             const dos::FileId& listed) {
    std::string dir, name, ext;
    dos::FSplit(source, dir, name, ext);
    auto* item = new TCopyItem(dos::WithoutFinalBackslash(destDir) + "\\" + name + ext, source);
    item->Where = TCopyItem::Placement::IntoDir;
    item->DstDir = destDir;
    item->Listed = listed;
    return Copy(item);
}

bool TRecodeEngine::RecodeInPlace(const std::string& source, const dos::FileId& listed) {
    auto* item = new TCopyItem(source, source);
    item->Where = TCopyItem::Placement::InPlace;
    item->Listed = listed;
    return Copy(item);
}

const dos::LookupPass& TRecodeEngine::FreshPass() {
    const auto now = std::chrono::steady_clock::now();
    if (!ReadPass) {
        ReadPass.emplace();
        PassBegan = now;
    } else if (now - PassBegan >= PassLength) {
        ReadPass->Renew();
        PassBegan = now;
    }
    return *ReadPass;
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
    // Only a target that is there can be the source itself.
    if (!item.Target.Exists()) return true;
    if (item.Target.SameFileAs(item.SrcName)) {
        Show("Cannot copy " + item.SrcName + " onto itself.");
        return false;
    }
    if (ReplaceAll) return true;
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
    CarriedSource = 0;

    do {
        bool overflow = false;
        // The source's path is looked up for its opening, for its identity and for the plan of
        // its target: one look at each directory on the way serves them all, and the files
        // that follow within a moment.
        std::optional<dos::LookupPass::Scope> looking(std::in_place, FreshPass());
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
        } else {
            // The name may answer to another file now than the one the list showed.
            if (item->Listed.Known() &&
                dos::CheckFileId(item->SrcName, item->Listed) != dos::deOk) {
                (void)in.Close();
                Queue->Delete(item);
                ++Missing;
                Show(item->SrcName + ": " + ErrorText(reNotFound));
                delete item;
                return false;
            }
            // The state it was opened in: a change made while it is read is seen later.
            item->SrcStamp = in.StampWhenOpened();
            if (item->SrcStamp.Inode == 0) (void)in.Stamp(item->SrcStamp);
            item->SrcHost = in.OpenedHostPath();
            if (!PlanTarget(*item)) {
                (void)in.Close();
                Queue->Delete(item);
                delete item;
                return false;
            }
        }
        looking.reset();
        // The first part's size is the one in the stamp just taken.
        std::int64_t size = item->SrcStamp.Size;
        if (Partial || item->SrcStamp.Inode == 0) (void)in.Size(size);
        Partial = false;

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
            item->Buffers.push_back(std::make_unique<TCopyItem::Chunk>(Pool, 0));
            if (nothingLeft) Reading(item->SrcName, 0);
        }
        // A file recoded in place gets the time of the operation instead.
        if (item->Where != TCopyItem::Placement::InPlace) (void)in.GetTime(item->SrcTime);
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
    // Parts already written go with their new file; the target stays as it was.
    item->Output.reset();
    item->Declined = true;
    LogCopy(*item);
    WriteLog();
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
    // The host paths known from the work need no look-up: the source's where it was opened,
    // the target's once it took its place (in place, the source's own). Other targets are
    // named as a look-up finds them now.
    std::string targetHost;
    if (item.Where == TCopyItem::Placement::InPlace)
        targetHost = item.SrcHost;
    else if (item.Committed)
        targetHost = item.Target.HostFile();
    std::vector<std::string> lines =
        item.SrcHost.empty() || targetHost.empty()
            ? TranslateEntry(item.SrcName, item.DstName, item.SourceCodeName, item.TargetCodeName,
                             item.LostLine)
            : TranslateHostEntry(item.SrcHost, targetHost, item.SourceCodeName, item.TargetCodeName,
                                 item.LostLine);
    // Only a copy that took its target's place is complete; one the user declined or stopped
    // before that left its target as it was.
    const char* result = item.Committed              ? "Complete"
                         : item.Declined             ? "Cancelled"
                         : StopAsked && !item.Failed ? "Cancelled"
                                                     : "Error writing target file";
    for (std::string& line : lines)
        if (line == "Complete") line = result;
    PendingLog.insert(PendingLog.end(), lines.begin(), lines.end());
}

void TRecodeEngine::WriteLog() {
    // The entries of a batch reach the disk together, not with a flush for every line.
    WriteLogLines(PendingLog);
    PendingLog.clear();
}

std::vector<WriteAhead::Job> TRecodeEngine::AheadJobs() {
    const int count = Queue->GetCount();
    std::vector<WriteAhead::Job> jobs(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        TCopyItem* item = Queue->ItemAt(i);
        // A file in parts, one begun already or failed, a target not found yet, a source
        // never read whole: the engine writes it itself, asking as needed.
        if ((Partial && i == count - 1) || item->Failed || item->Output != nullptr ||
            !item->ReadWhole || !item->Target.Valid() || item->SrcHost.empty() ||
            item->SrcStamp.Inode == 0 || item->ByteCount > WriteAhead::LargestItem)
            continue;
        std::uint32_t time = item->SrcTime;
        if (item->Where == TCopyItem::Placement::InPlace) {
            if (!OperationTime) OperationTime = dos::PackTime(dos::Now());
            time = *OperationTime;
        }
        jobs[static_cast<std::size_t>(i)] = {item, time};
    }
    return jobs;
}

void TRecodeEngine::TakeWritten(TCopyItem& item, std::unique_ptr<dos::SafeReplace> written) {
    for (auto& chunk : item.Buffers) {
        Writing(item.DstName, static_cast<std::int32_t>(chunk->Source));
        chunk.reset();
    }
    item.FreeBuffers();
    item.Output = std::move(written);
    item.Touched = true;
    WroteAhead = true;
}

void TRecodeEngine::Flush() {
    if (!Valid()) return;
    const int count = Queue->GetCount();
    {
        WriteAhead ahead(AheadJobs());
        for (int i = 0; i < count; ++i) {
            if (StopWanted()) break;
            TCopyItem* item = Queue->ItemAt(i);
            if (auto written = ahead.Take(static_cast<std::size_t>(i)))
                TakeWritten(*item, std::move(written));
            else
                WriteItem(item, i == count - 1);
        }
    }
    CommitWritten();
    // The directories changed: the next file looks at them again.
    ReadPass.reset();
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
        // A source that changed since it was read is no question of access to the target.
        if (output->Failure() == dos::ReplaceFailure::Changed) {
            Show(output->Message());
            return false;
        }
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
    // The next part of that file is written after this one.
    if (partOfFile) item->DstPos += item->ByteCount;

    // The parts of a file are written one after another into the same new file.
    dos::File& out = item->Output->Output();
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
    // Copies written ahead left the views of their directories as they were.
    if (std::exchange(WroteAhead, false)) batch.DropViews();
    // What the user stopped before its turn stays as it was.
    batch.AbandonAll();
    // The reading of the next batch can take long.
    if (dos::ReplaceWatcher* watcher = dos::CurrentReplaceWatcher()) watcher->Pause();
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
