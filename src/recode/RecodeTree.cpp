#include "recode/RecodeTree.h"

#include "dos/FileSystemSync.h"
#include "dos/SafeReplaceBatch.h"
#include "dos/TreeWalk.h"
#include "recode/CodeTables.h"
#include "recode/StopWorkers.h"
#include "recode/UnicodeMaps.h"
#include "recode/undo/UndoRecorder.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

// A batch reaches the disk once this many files or bytes are written.
constexpr std::size_t BatchFiles = 4096;
constexpr std::int64_t BatchBytes = 64 << 20;
// Files written beside themselves ahead of the one reported next, and their bytes: so many
// wait, written and closed, while a batch is put on the disk.
constexpr std::size_t AheadFiles = 2 * BatchFiles;
constexpr std::int64_t AheadBytes = 2 * BatchBytes;
// A large file goes to the disk in steps while it is written, as a single recoding does.
constexpr std::int64_t WritebackBytes = 4 << 20;
constexpr std::size_t BlockSize = 65536;

using Outcome = TreeFileReport::Outcome;

std::string ErrorNote(dos::DosError e) {
    return " (DOS error " + std::to_string(e) + ")";
}

bool ThroughUnicode(std::uint8_t code) {
    return code == Utf8Code() || UnicodeMapOf(code) != nullptr;
}

// The conversion of one pair of codes, prepared once for the whole tree: a file gets a copy.
struct Conversion {
    std::uint8_t Source = 0;
    TCodeConverter First;
    // Through the pivot code's tables when the pair has no Unicode maps.
    std::optional<TCodeConverter> Second;
    dos::DosError Error = dos::deOk;
};

// What one thread converts in.
struct Buffers {
    std::vector<std::uint8_t> In = std::vector<std::uint8_t>(BlockSize);
    std::vector<std::uint8_t> Middle =
        std::vector<std::uint8_t>(TCodeConverter::WorstOutput(BlockSize));
    std::vector<std::uint8_t> Out = std::vector<std::uint8_t>(
        TCodeConverter::WorstOutput(TCodeConverter::WorstOutput(BlockSize)));
};

// One file, done up to its new content written beside it and closed; its report waits until
// its batch is on the disk.
struct Pending {
    TreeFileReport Report;
    // Begun on a worker thread (also one that failed), until the batch takes it.
    std::unique_ptr<dos::SafeReplace> Own;
    dos::SafeReplace* Replace = nullptr;
    std::int64_t Written = 0;
};

class TreeRun {
public:
    TreeRun(const TreeRecodeRequest& request, const dos::TreeWalkResult& tree,
            TreeRecodeFeedback& feedback, UndoRecorder& undo, TreeSummary& summary)
        : Request(request), Tree(tree), Feedback(feedback), Undo(undo), Summary(summary) {}
    ~TreeRun() { StopWorkers(); }
    TreeRun(const TreeRun&) = delete;
    TreeRun& operator=(const TreeRun&) = delete;

    void Run();

private:
    // Everything of one file up to its new content, written and closed beside it (or the
    // reason why not); on any thread: it touches nothing but the file, its buffers and the
    // conversions.
    std::unique_ptr<Pending> Prepare(const dos::TreeFile& file, Buffers& buffers);
    // Writes the recoded file beside itself; false with the report's note set.
    bool Write(dos::File& source, const std::vector<std::uint8_t>& sample, bool wholeRead,
               Pending& p, const Conversion& conversion, Buffers& buffers);
    const Conversion& ConversionFor(std::uint8_t source);
    // A worker thread: prepares the files in the tree's order, never too far ahead.
    void Work();
    [[nodiscard]] bool MayPrepare(std::size_t index) const;
    void StopWorkers();
    // The prepared file, in the tree's order, joins the batch.
    void Take(const dos::TreeFile& file, std::unique_ptr<Pending> p);
    void Commit();
    void Report(TreeFileReport report);

    const TreeRecodeRequest& Request;
    const dos::TreeWalkResult& Tree;
    TreeRecodeFeedback& Feedback;
    UndoRecorder& Undo;
    TreeSummary& Summary;
    std::mutex ConversionsLock;
    std::vector<std::unique_ptr<Conversion>> Conversions;
    std::unique_ptr<dos::SafeReplaceBatch> Batch = std::make_unique<dos::SafeReplaceBatch>();
    std::vector<std::unique_ptr<Pending>> Waiting;
    std::int64_t BatchSize = 0;
    std::size_t Done = 0, Total = 0;

    // Between the workers and this thread: the prepared files by index, the next index to
    // prepare, the next to take, the bytes of the files before each index.
    std::mutex Lock;
    std::condition_variable Readied, Taken;
    std::vector<std::unique_ptr<Pending>> Prepared;
    std::size_t NextToPrepare = 0, NextToTake = 0;
    std::vector<std::int64_t> BytesBefore;
    bool Stopping = false;
    std::vector<std::thread> Workers;
};

const Conversion& TreeRun::ConversionFor(std::uint8_t source) {
    const std::lock_guard<std::mutex> guard(ConversionsLock);
    for (const auto& c : Conversions)
        if (c->Source == source) return *c;
    auto c = std::make_unique<Conversion>();
    c->Source = source;
    const std::uint8_t target = Request.Target;
    // One pass when a side is the pivot code or both sides convert through Unicode, as a
    // single file's recoding does.
    if (source == PivotCode || target == PivotCode ||
        (ThroughUnicode(source) && ThroughUnicode(target))) {
        c->Error = c->First.Prepare(source, target, Request.Ends);
    } else {
        c->Second.emplace();
        c->Error = c->First.Prepare(source, PivotCode);
        if (c->Error == dos::deOk) c->Error = c->Second->Prepare(PivotCode, target, Request.Ends);
    }
    Conversions.push_back(std::move(c));
    return *Conversions.back();
}

void TreeRun::Report(TreeFileReport report) {
    switch (report.Result) {
    case Outcome::Recoded: ++Summary.Recoded; break;
    case Outcome::Unchanged: ++Summary.Unchanged; break;
    case Outcome::Skipped: ++Summary.Skipped; break;
    case Outcome::Failed: ++Summary.Failed; break;
    }
    Feedback.FileDone(report, ++Done, Total);
}

void TreeRun::Commit() {
    // The files of the batch are written and closed. One flush of the file system puts them
    // all on the disk before the first takes its file's place, and one more puts the renamed
    // entries there: two waits for the disk where a flush of each file and each directory
    // would wait hundreds of times.
    const bool flushed =
        Batch->Size() == 0 || dos::SyncFileSystemOf(Request.Directory) == dos::deOk;
    for (std::size_t i = 0; i < Batch->Size(); ++i) {
        dos::SafeReplace& r = Batch->At(i);
        if (r.Failure() != dos::ReplaceFailure::None) continue;
        if (flushed) {
            r.Flushed();
            static_cast<void>(r.Replace(false));
        } else {
            r.Abandon();
        }
    }
    if (flushed && Batch->Size() > 0) static_cast<void>(dos::SyncFileSystemOf(Request.Directory));
    Batch->DropViews();
    for (const auto& p : Waiting) {
        if (p->Replace != nullptr && p->Report.Result == Outcome::Recoded) {
            if (!flushed) {
                p->Report.Result = Outcome::Failed;
                p->Report.Note = "the new content could not be flushed to the disk; it stays as "
                                 "it was";
            } else if (p->Replace->Failure() != dos::ReplaceFailure::None) {
                p->Report.Result = Outcome::Failed;
                p->Report.Note = p->Replace->Message();
            }
        }
        Report(std::move(p->Report));
    }
    Waiting.clear();
    Batch = std::make_unique<dos::SafeReplaceBatch>();
    BatchSize = 0;
}

bool TreeRun::Write(dos::File& source, const std::vector<std::uint8_t>& sample, bool wholeRead,
                    Pending& p, const Conversion& conversion, Buffers& buffers) {
    TCodeConverter first = conversion.First;
    std::optional<TCodeConverter> second = conversion.Second;
    dos::File& output = p.Own->Output();
    std::uint8_t* const out = buffers.Out.data();
    std::uint8_t* const middle = buffers.Middle.data();
    bool writeShort = false;
    std::int64_t unflushed = 0;
    const auto emit = [&](const std::uint8_t* data, std::size_t count) {
        std::size_t put = 0;
        if (count == 0) return;
        if (output.Write(data, count, put) != dos::deOk || put < count) writeShort = true;
        p.Written += static_cast<std::int64_t>(count);
        unflushed += static_cast<std::int64_t>(count);
        if (unflushed >= WritebackBytes) {
            static_cast<void>(output.StartWriteback());
            unflushed = 0;
        }
    };
    // Through both stages when there are two; the second takes what the first made. The
    // sample may be larger than a block.
    const auto convert = [&](const std::uint8_t* data, std::size_t count) {
        for (std::size_t at = 0; at < count; at += BlockSize) {
            const std::size_t n = std::min(BlockSize, count - at);
            if (!second) {
                emit(out, first.Convert(data + at, n, out));
                continue;
            }
            const std::size_t mid = first.Convert(data + at, n, middle);
            emit(out, second->Convert(middle, mid, out));
        }
    };
    // The sample, then the rest of the file.
    convert(sample.data(), sample.size());
    for (std::size_t got = wholeRead ? 0 : 1; got > 0 && !writeShort;) {
        if (const dos::DosError e = source.Read(buffers.In.data(), buffers.In.size(), got);
            e != dos::deOk) {
            p.Report.Note = "cannot be read" + ErrorNote(e);
            return false;
        }
        convert(buffers.In.data(), got);
    }
    if (second) {
        const std::size_t mid = first.Finish(middle);
        emit(out, second->Convert(middle, mid, out));
        emit(out, second->Finish(out));
    } else {
        emit(out, first.Finish(out));
    }
    p.Report.Lost = first.Lost() + (second ? second->Lost() : 0);
    if (writeShort) {
        p.Report.Note = "could not be written whole (disk full?); it stays as it was";
        return false;
    }
    return true;
}

std::unique_ptr<Pending> TreeRun::Prepare(const dos::TreeFile& file, Buffers& buffers) {
    auto p = std::make_unique<Pending>();
    p->Report.Relative = file.Relative;
    const auto settle = [&p](Outcome result, std::string note) {
        p->Report.Result = result;
        p->Report.Note = std::move(note);
        return std::move(p);
    };
    if (file.SameAs >= 0) {
        return settle(Outcome::Unchanged,
                      "another name of " +
                          Tree.Files[static_cast<std::size_t>(file.SameAs)].Relative);
    }
    // By the host path the walk found: looking up the DOS path would look at every directory
    // above the file again.
    dos::File source;
    struct stat opened {};
    if (const dos::DosError e = source.OpenFound(file.HostPath, opened); e != dos::deOk)
        return settle(Outcome::Failed, "cannot be opened" + ErrorNote(e));
    // Room for the whole of a small file and one byte more, which tells that it ended.
    const auto size = static_cast<std::size_t>(std::max<off_t>(opened.st_size, 0));
    std::vector<std::uint8_t> sample(std::min(AutoSampleBytes, size + 1));
    std::size_t filled = 0;
    bool wholeRead = false;
    while (filled < sample.size()) {
        std::size_t got = 0;
        if (const dos::DosError e =
                source.Read(sample.data() + filled, sample.size() - filled, got);
            e != dos::deOk)
            return settle(Outcome::Failed, "cannot be read" + ErrorNote(e));
        if (got == 0) {
            wholeRead = true;
            break;
        }
        filled += got;
    }
    sample.resize(filled);
    // A small file read whole needs no handle; what it was when opened is checked again
    // before its new content takes its place.
    if (wholeRead) static_cast<void>(source.Close());

    std::uint8_t code = Request.Source;
    if (code == 0) {
        // A text in any of the codes holds no NUL byte: this is a program, a picture, UTF-16.
        if (std::find(sample.begin(), sample.end(), 0) != sample.end())
            return settle(Outcome::Skipped, "not a text (it holds NUL bytes)");
        const SourceGuess guess = Request.Detector(sample);
        switch (guess.Answer) {
        case SourceGuess::Verdict::Ascii: return settle(Outcome::Unchanged, "ASCII only");
        case SourceGuess::Verdict::NoCyrillic: return settle(Outcome::Skipped, "no Cyrillic text");
        case SourceGuess::Verdict::Unclear:
            return settle(Outcome::Skipped,
                          "the code is not clear" + (guess.Note.empty() ? "" : ": " + guess.Note));
        case SourceGuess::Verdict::Code: code = guess.Code; break;
        }
        if (std::find(guess.Alike.begin(), guess.Alike.end(), Request.Target) !=
                guess.Alike.end() ||
            code == Request.Target)
            return settle(Outcome::Unchanged, "already " + CodeName(Request.Target));
    }
    p->Report.Source = code;
    const Conversion& conversion = ConversionFor(code);
    if (conversion.Error != dos::deOk)
        return settle(Outcome::Failed, "the code tables cannot be read");
    p->Own = std::make_unique<dos::SafeReplace>();
    // Begun here, on a worker thread: the batch drops the views of its directories later.
    p->Own->LeaveViews();
    if (p->Own->BeginInPlace(file.DosPath, file.HostPath, opened) != dos::deOk)
        return settle(Outcome::Failed, p->Own->Message());
    if (!Write(source, sample, wholeRead, *p, conversion, buffers)) {
        p->Own->Abandon();
        std::string note = std::move(p->Report.Note);
        return settle(Outcome::Failed, std::move(note));
    }
    // Closed now, so that a batch holds no handles; the source is checked again by its name
    // and stamp before its new content takes its place.
    if (p->Own->Finish(dos::FlushBy::CallerSoon) != dos::deOk) {
        std::string note = p->Own->Message();
        return settle(Outcome::Failed, std::move(note));
    }
    p->Report.Result = Outcome::Recoded;
    return p;
}

bool TreeRun::MayPrepare(std::size_t index) const {
    // The file next to be taken always; the others while not too many files or bytes wait.
    return index == NextToTake || (index < NextToTake + AheadFiles &&
                                   BytesBefore[index] - BytesBefore[NextToTake] <= AheadBytes);
}

void TreeRun::Work() {
    Buffers buffers;
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        Taken.wait(lock, [this] {
            return Stopping || NextToPrepare >= Prepared.size() || MayPrepare(NextToPrepare);
        });
        if (Stopping || NextToPrepare >= Prepared.size()) return;
        const std::size_t index = NextToPrepare++;
        lock.unlock();
        std::unique_ptr<Pending> p = Prepare(Tree.Files[index], buffers);
        lock.lock();
        Prepared[index] = std::move(p);
        Readied.notify_one();
    }
}

void TreeRun::StopWorkers() {
    ::StopWorkers(Lock, Stopping, Taken, Workers);
}

void TreeRun::Take(const dos::TreeFile& file, std::unique_ptr<Pending> p) {
    const bool recoded = p->Report.Result == Outcome::Recoded;
    if (p->Own) {
        if (recoded)
            Undo.SetCodesFor(file.DosPath, CodeName(p->Report.Source), CodeName(Request.Target));
        p->Replace = &Batch->Adopt(std::move(p->Own));
    }
    BatchSize += p->Written;
    Waiting.push_back(std::move(p));
    if (recoded && (Waiting.size() >= BatchFiles || BatchSize >= BatchBytes)) Commit();
}

void TreeRun::Run() {
    Total = Tree.Files.size() + Tree.Unreadable.size();
    Feedback.Found(Tree.Files.size());
    for (const std::string& link : Tree.Links)
        Feedback.LinkLeft(link);
    for (const std::string& dir : Tree.Unreadable)
        Report({dir, Outcome::Skipped, 0, 0, "directory cannot be read"});
    const std::size_t count = Tree.Files.size();
    Prepared.resize(count);
    BytesBefore.resize(count + 1);
    for (std::size_t i = 0; i < count; ++i)
        BytesBefore[i + 1] = BytesBefore[i] + std::max<std::int64_t>(Tree.Files[i].Size, 0);
    // Finding the codes takes far longer than reading and writing a small file: the files are
    // prepared side by side, each on its own, by as many threads as the machine has cores
    // (eight at most), while this thread puts them in their places in the tree's order. On
    // one core this thread prepares each file itself.
    const std::size_t threads =
        std::min<std::size_t>({count, 8, std::max(1u, std::thread::hardware_concurrency())});
    if (threads > 1)
        for (std::size_t t = 0; t < threads; ++t)
            Workers.emplace_back([this] { Work(); });
    std::unique_ptr<Buffers> own = Workers.empty() ? std::make_unique<Buffers>() : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<Pending> p;
        if (own) {
            p = Prepare(Tree.Files[i], *own);
        } else {
            std::unique_lock<std::mutex> lock(Lock);
            Readied.wait(lock, [&] { return Prepared[i] != nullptr; });
            p = std::move(Prepared[i]);
            NextToTake = i + 1;
            lock.unlock();
            Taken.notify_all();
        }
        Take(Tree.Files[i], std::move(p));
    }
    StopWorkers();
    Commit();
}

} // namespace

dos::DosError RecodeTree(const TreeRecodeRequest& request, TreeRecodeFeedback& feedback,
                         TreeSummary& summary) {
    summary = TreeSummary{};
    dos::TreeWalkResult tree;
    if (const dos::DosError e = dos::WalkTree(request.Directory, request.Mask, tree);
        e != dos::deOk)
        return e;
    UndoRecorder undo("Tree", request.Directory);
    undo.SetCodes(request.Source == 0 ? "AUTO" : CodeName(request.Source),
                  CodeName(request.Target));
    TreeRun run(request, tree, feedback, undo, summary);
    run.Run();
    undo.End();
    summary.UndoOperation = undo.Operation();
    summary.UndoProblems = undo.Problems();
    return dos::deOk;
}
