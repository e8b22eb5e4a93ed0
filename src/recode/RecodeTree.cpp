#include "recode/RecodeTree.h"

#include "dos/FileSystemSync.h"
#include "dos/SafeReplaceBatch.h"
#include "dos/TreeWalk.h"
#include "recode/CodeTables.h"
#include "recode/UnicodeMaps.h"
#include "recode/undo/UndoRecorder.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

// A batch reaches the disk once this many files or bytes are written.
constexpr std::size_t BatchFiles = 4096;
constexpr std::int64_t BatchBytes = 64 << 20;
// A large file goes to the disk in steps while it is written, as a single recoding does.
constexpr std::int64_t WritebackBytes = 4 << 20;
constexpr std::size_t BlockSize = 65536;
// Files read (and their codes found) together while the group before is written; a file
// larger than its sample holds a handle until it is written.
constexpr std::size_t OpenGroup = 256;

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

// One file of the batch: its report waits until the batch is on the disk.
struct Pending {
    TreeFileReport Report;
    // Open while more of the file remains to be read than the sample.
    dos::File Source;
    // What the file was when it was opened: it must still be that when it is replaced.
    struct stat Opened {};
    // Why the file could not be opened or read; deOk when it could.
    dos::DosError Error = dos::deOk;
    // The first bytes of the file (all of a small one), read while the group before is written.
    std::vector<std::uint8_t> Sample;
    bool WholeRead = false;
    std::optional<SourceGuess> Guess;
    dos::SafeReplace* Replace = nullptr;
};

class TreeRun {
public:
    TreeRun(const TreeRecodeRequest& request, TreeRecodeFeedback& feedback, UndoRecorder& undo,
            TreeSummary& summary)
        : Request(request), Feedback(feedback), Undo(undo), Summary(summary), In(BlockSize),
          Middle(TCodeConverter::WorstOutput(BlockSize)),
          Out(TCodeConverter::WorstOutput(TCodeConverter::WorstOutput(BlockSize))) {}
    ~TreeRun() { AwaitGroup(); }
    TreeRun(const TreeRun&) = delete;
    TreeRun& operator=(const TreeRun&) = delete;

    void Run(const dos::TreeWalkResult& tree);

private:
    // Opens the file, reads its first bytes (a small file whole) and, for AUTO, finds its code;
    // on any thread: it touches nothing but the file and `p`.
    void Prepare(const dos::TreeFile& file, Pending& p) const;
    // Starts preparing the files [start, end) of the tree on worker threads, into Coming.
    void StartGroup(std::size_t start, std::size_t end);
    // Until the group started is prepared.
    void AwaitGroup();
    void PrepareComing();
    void File(const dos::TreeWalkResult& tree, std::size_t index, std::unique_ptr<Pending> p);
    // Writes the recoded file beside itself in the batch; false with the report's note set.
    bool Write(Pending& p, const Conversion& conversion, std::int64_t& written);
    const Conversion& ConversionFor(std::uint8_t source);
    void Commit();
    void Report(TreeFileReport report);

    const TreeRecodeRequest& Request;
    TreeRecodeFeedback& Feedback;
    UndoRecorder& Undo;
    TreeSummary& Summary;
    std::vector<std::unique_ptr<Conversion>> Conversions;
    std::unique_ptr<dos::SafeReplaceBatch> Batch = std::make_unique<dos::SafeReplaceBatch>();
    std::vector<std::unique_ptr<Pending>> Waiting;
    const dos::TreeWalkResult* Tree = nullptr;
    std::vector<std::unique_ptr<Pending>> Coming;
    std::size_t ComingStart = 0;
    std::atomic<std::size_t> NextToPrepare{0};
    std::vector<std::thread> Pool;
    bool Prepared = true;
    std::int64_t BatchSize = 0;
    std::size_t Done = 0, Total = 0;
    std::vector<std::uint8_t> In, Middle, Out;
};

const Conversion& TreeRun::ConversionFor(std::uint8_t source) {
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

bool TreeRun::Write(Pending& p, const Conversion& conversion, std::int64_t& written) {
    TCodeConverter first = conversion.First;
    std::optional<TCodeConverter> second = conversion.Second;
    dos::File& output = p.Replace->Output();
    bool writeShort = false;
    std::int64_t unflushed = 0;
    const auto emit = [&](const std::uint8_t* data, std::size_t count) {
        std::size_t put = 0;
        if (count == 0) return;
        if (output.Write(data, count, put) != dos::deOk || put < count) writeShort = true;
        written += static_cast<std::int64_t>(count);
        unflushed += static_cast<std::int64_t>(count);
        if (unflushed >= WritebackBytes) {
            static_cast<void>(output.StartWriteback());
            unflushed = 0;
        }
    };
    // Through both stages when there are two; the second takes what the first made.
    const auto convert = [&](const std::uint8_t* data, std::size_t count) {
        if (!second) {
            emit(Out.data(), first.Convert(data, count, Out.data()));
            return;
        }
        const std::size_t mid = first.Convert(data, count, Middle.data());
        emit(Out.data(), second->Convert(Middle.data(), mid, Out.data()));
    };
    // The sample, then the rest of the file.
    convert(p.Sample.data(), p.Sample.size());
    for (std::size_t got = p.WholeRead ? 0 : 1; got > 0 && !writeShort;) {
        if (const dos::DosError e = p.Source.Read(In.data(), In.size(), got); e != dos::deOk) {
            p.Report.Note = "cannot be read" + ErrorNote(e);
            return false;
        }
        convert(In.data(), got);
    }
    if (second) {
        const std::size_t mid = first.Finish(Middle.data());
        emit(Out.data(), second->Convert(Middle.data(), mid, Out.data()));
        emit(Out.data(), second->Finish(Out.data()));
    } else {
        emit(Out.data(), first.Finish(Out.data()));
    }
    p.Report.Lost = first.Lost() + (second ? second->Lost() : 0);
    if (writeShort) {
        p.Report.Note = "could not be written whole (disk full?); it stays as it was";
        return false;
    }
    return true;
}

void TreeRun::Prepare(const dos::TreeFile& file, Pending& p) const {
    p.Report.Relative = file.Relative;
    if (file.SameAs >= 0) return;
    // By the host path the walk found: looking up the DOS path would look at every directory
    // above the file again.
    p.Error = p.Source.OpenFound(file.HostPath, p.Opened);
    if (p.Error != dos::deOk) return;
    // Room for the whole of a small file and one byte more, which tells that it ended.
    const auto size = static_cast<std::size_t>(std::max<off_t>(p.Opened.st_size, 0));
    p.Sample.resize(std::min(AutoSampleBytes, size + 1));
    std::size_t filled = 0;
    while (filled < p.Sample.size()) {
        std::size_t got = 0;
        p.Error = p.Source.Read(p.Sample.data() + filled, p.Sample.size() - filled, got);
        if (p.Error != dos::deOk) return;
        if (got == 0) {
            p.WholeRead = true;
            break;
        }
        filled += got;
    }
    p.Sample.resize(filled);
    // A small file read whole needs no handle until it is written; its stamp is kept.
    if (p.WholeRead) static_cast<void>(p.Source.Close());
    if (Request.Source != 0) return;
    // A text in any of the codes holds no NUL byte: this is a program, a picture, UTF-16.
    if (std::find(p.Sample.begin(), p.Sample.end(), 0) != p.Sample.end()) return;
    p.Guess = Request.Detector(p.Sample);
}

void TreeRun::PrepareComing() {
    for (std::size_t i; (i = NextToPrepare.fetch_add(1)) < Coming.size();)
        Prepare(Tree->Files[ComingStart + i], *Coming[i]);
}

void TreeRun::StartGroup(std::size_t start, std::size_t end) {
    Coming.clear();
    for (std::size_t i = start; i < end; ++i)
        Coming.push_back(std::make_unique<Pending>());
    ComingStart = start;
    NextToPrepare = 0;
    Prepared = false;
    // Detection takes far longer than reading a small file: the files of a group are read and
    // detected side by side, each on its own, by as many threads as the machine has cores
    // (eight at most), while this thread writes the group before. On one core they wait.
    const std::size_t threads = std::min<std::size_t>(
        {Coming.size(), 8, std::max(1u, std::thread::hardware_concurrency())});
    if (threads <= 1) return;
    for (std::size_t t = 0; t < threads; ++t)
        Pool.emplace_back([this] { PrepareComing(); });
}

void TreeRun::AwaitGroup() {
    if (Prepared) return;
    // Also the share of a worker that could not start, and all of it on one core.
    PrepareComing();
    for (std::thread& t : Pool)
        t.join();
    Pool.clear();
    Prepared = true;
}

void TreeRun::File(const dos::TreeWalkResult& tree, std::size_t index, std::unique_ptr<Pending> p) {
    const dos::TreeFile& file = tree.Files[index];
    const auto settle = [&](Outcome result, std::string note) {
        p->Report.Result = result;
        p->Report.Note = std::move(note);
        static_cast<void>(p->Source.Close());
        p->Sample = {};
        Waiting.push_back(std::move(p));
    };
    if (file.SameAs >= 0) {
        settle(Outcome::Unchanged,
               "another name of " + tree.Files[static_cast<std::size_t>(file.SameAs)].Relative);
        return;
    }
    if (p->Error != dos::deOk) {
        settle(Outcome::Failed,
               (p->Source.IsOpen() ? "cannot be read" : "cannot be opened") + ErrorNote(p->Error));
        return;
    }
    std::uint8_t source = Request.Source;
    if (source == 0) {
        if (!p->Guess) {
            settle(Outcome::Skipped, "not a text (it holds NUL bytes)");
            return;
        }
        const SourceGuess& guess = *p->Guess;
        switch (guess.Answer) {
        case SourceGuess::Verdict::Ascii: settle(Outcome::Unchanged, "ASCII only"); return;
        case SourceGuess::Verdict::NoCyrillic: settle(Outcome::Skipped, "no Cyrillic text"); return;
        case SourceGuess::Verdict::Unclear:
            settle(Outcome::Skipped,
                   "the code is not clear" + (guess.Note.empty() ? "" : ": " + guess.Note));
            return;
        case SourceGuess::Verdict::Code: source = guess.Code; break;
        }
        if (std::find(guess.Alike.begin(), guess.Alike.end(), Request.Target) !=
                guess.Alike.end() ||
            source == Request.Target) {
            settle(Outcome::Unchanged, "already " + CodeName(Request.Target));
            return;
        }
    }
    p->Report.Source = source;
    const Conversion& conversion = ConversionFor(source);
    if (conversion.Error != dos::deOk) {
        settle(Outcome::Failed, "the code tables cannot be read");
        return;
    }
    p->Replace = &Batch->Add();
    // Nobody looks at the tree's directories while it is recoded.
    p->Replace->DropViews();
    Undo.SetCodesFor(file.DosPath, CodeName(source), CodeName(Request.Target));
    if (p->Replace->BeginInPlace(file.DosPath, file.HostPath, p->Opened) != dos::deOk) {
        settle(Outcome::Failed, p->Replace->Message());
        return;
    }
    std::int64_t written = 0;
    if (!Write(*p, conversion, written)) {
        p->Replace->Abandon();
        std::string note = std::move(p->Report.Note);
        settle(Outcome::Failed, std::move(note));
        return;
    }
    // Closed now, so that a batch holds no handles; the source is checked again by its name
    // and stamp before its new content takes its place.
    if (p->Replace->Finish(dos::FlushBy::Caller) != dos::deOk) {
        std::string note = p->Replace->Message();
        settle(Outcome::Failed, std::move(note));
        return;
    }
    static_cast<void>(p->Source.Close());
    p->Sample = {};
    p->Report.Result = Outcome::Recoded;
    Waiting.push_back(std::move(p));
    BatchSize += written;
    if (Waiting.size() >= BatchFiles || BatchSize >= BatchBytes) Commit();
}

void TreeRun::Run(const dos::TreeWalkResult& tree) {
    Total = tree.Files.size() + tree.Unreadable.size();
    Feedback.Found(tree.Files.size());
    for (const std::string& link : tree.Links)
        Feedback.LinkLeft(link);
    for (const std::string& dir : tree.Unreadable)
        Report({dir, Outcome::Skipped, 0, 0, "directory cannot be read"});
    // Each group of files is read (and its codes found) while the group before is written;
    // the reports keep the order of the tree.
    Tree = &tree;
    const std::size_t count = tree.Files.size();
    if (count > 0) StartGroup(0, std::min(count, OpenGroup));
    for (std::size_t start = 0; start < count; start += OpenGroup) {
        const std::size_t end = std::min(count, start + OpenGroup);
        AwaitGroup();
        std::vector<std::unique_ptr<Pending>> group = std::move(Coming);
        Coming.clear();
        if (end < count) StartGroup(end, std::min(count, end + OpenGroup));
        for (std::size_t i = start; i < end; ++i)
            File(tree, i, std::move(group[i - start]));
    }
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
    TreeRun run(request, feedback, undo, summary);
    run.Run(tree);
    undo.End();
    summary.UndoOperation = undo.Operation();
    summary.UndoProblems = undo.Problems();
    return dos::deOk;
}
