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
#include <thread>

namespace {

// A batch reaches the disk once this many files or bytes are written.
constexpr std::size_t BatchFiles = 4096;
constexpr std::int64_t BatchBytes = 64 << 20;
// A large file goes to the disk in steps while it is written, as a single recoding does.
constexpr std::int64_t WritebackBytes = 4 << 20;
constexpr std::size_t BlockSize = 65536;
// Files opened at once before they are written (each holds a handle meanwhile).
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
    dos::File Source;
    // Why the file could not be opened or read; deOk when it could.
    dos::DosError Error = dos::deOk;
    // The first bytes of the file, read before anything of its group is written.
    std::vector<std::uint8_t> Sample;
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

    void Run(const dos::TreeWalkResult& tree);

private:
    // Opens the file and reads its first bytes.
    void Read(const dos::TreeFile& file, Pending& p);
    void Detect(std::vector<std::unique_ptr<Pending>>& group);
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
    for (std::size_t got = p.Sample.size(); got > 0 && !writeShort;) {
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

void TreeRun::Read(const dos::TreeFile& file, Pending& p) {
    p.Report.Relative = file.Relative;
    if (file.SameAs >= 0) return;
    p.Error = p.Source.Open(file.DosPath, dos::OpenMode::ReadOnly);
    if (p.Error != dos::deOk) return;
    // Read into the run's buffer: a sample as large as the buffer, made and cleared for each
    // small file, would cost more than the file.
    std::size_t got = 0;
    p.Error = p.Source.Read(In.data(), std::min(In.size(), AutoSampleBytes), got);
    if (p.Error == dos::deOk) p.Sample.assign(In.data(), In.data() + got);
}

void TreeRun::Detect(std::vector<std::unique_ptr<Pending>>& group) {
    const auto one = [this](Pending& p) {
        if (p.Error != dos::deOk || !p.Source.IsOpen()) return;
        // A text in any of the codes holds no NUL byte: this is a program, a picture, UTF-16.
        if (std::find(p.Sample.begin(), p.Sample.end(), 0) != p.Sample.end()) return;
        p.Guess = Request.Detector(p.Sample);
    };
    // Detection takes far longer than reading a small file: the files of a group are detected
    // side by side, each on its own, by as many threads as the machine has cores (eight at most).
    const std::size_t threads =
        std::min<std::size_t>({group.size(), 8, std::max(1u, std::thread::hardware_concurrency())});
    if (threads <= 1) {
        for (const auto& p : group)
            one(*p);
        return;
    }
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < group.size();)
            one(*group[i]);
    };
    std::vector<std::thread> pool;
    for (std::size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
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
    Undo.SetCodesFor(file.DosPath, CodeName(source), CodeName(Request.Target));
    if (p->Replace->BeginInPlace(p->Source, file.DosPath) != dos::deOk) {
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
    // A group of files is opened and read before any of them is written: the writing changes
    // their directories, and the DOS view of a changed directory is read again at the next
    // name looked up in it, so this reads each directory once for the group, not once for
    // each file. Their codes are then found side by side.
    std::vector<std::unique_ptr<Pending>> group;
    for (std::size_t start = 0; start < tree.Files.size(); start += OpenGroup) {
        const std::size_t end = std::min(tree.Files.size(), start + OpenGroup);
        group.clear();
        for (std::size_t i = start; i < end; ++i) {
            group.push_back(std::make_unique<Pending>());
            Read(tree.Files[i], *group.back());
        }
        if (Request.Source == 0) Detect(group);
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
