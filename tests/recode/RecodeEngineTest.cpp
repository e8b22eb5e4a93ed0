/*
 * Runs the recoding engine on the files of a test drive and compares the targets, the log and the
 * reports it makes with what is expected. Settings such as SourceCode, TargetCode and CopyOnly
 * live outside the engine, so each test sets them before making one. CopyFile, CopyInto and
 * RecodeInPlace read a file and queue it, and write early only when memory runs short. Flush, or
 * the end of the engine, writes the queue and replaces the targets, so results are compared after
 * one of the two. A scripted feedback stands in for the user: tests fill its answer lists first
 * and read its records afterwards.
 */
#include "recode/TRecodeEngine.h"

#include "RecodeUiSupport.h"
#include "common/DriveMapping.h"
#include "dos/HostCalls.h"
#include "fileops/StatusBoxes.h"
#include "fileops/TProgressBar.h"
#include "fileops/TStatusBoxFeedback.h"
#include "fileops/TStatusDialog.h"
#include "recode/CodeChoice.h"
#include "recode/TCopyItem.h"
#include "recode/feedback/RecodeFeedback.h"
#include "tv/KeyCodes.h"
#include "tv/TCollection.h"

#include <cerrno>
#include <deque>
#include <sys/stat.h>

namespace {

// Feedback that records the engine's reports and answers its questions from lists.
class ScriptedFeedback : public TRecodeFeedback {
public:
    // Each step becomes one short string, so a test can compare a whole run with a list. Only
    // reading and writing carry a count; code that parses counts has to skip the "F" and "P"
    // entries.
    void Progress(Step step, const std::string& name, std::int32_t count) override {
        switch (step) {
        case Step::Reading: Events.push_back("R " + name + " " + std::to_string(count)); break;
        case Step::Writing: Events.push_back("W " + name + " " + std::to_string(count)); break;
        case Step::Flushing: Events.push_back("F"); break;
        case Step::Replacing: Events.push_back("P " + name); break;
        }
    }
    /// Answers from the list, Yes when it is empty.
    ReplaceAnswer AskReplace(const std::string& target) override {
        // The question is recorded before the answer is looked up, so a question without a
        // prepared answer still shows up in the list.
        Asked.push_back(target);
        if (Replies.empty()) return ReplaceAnswer::Yes;
        const ReplaceAnswer reply = Replies.front();
        Replies.pop_front();
        return reply;
    }
    bool StopRequested() override {
        ++StopChecks;
        // Once the count reaches StopAt, every later check says stop too, like a user who doesn't
        // change his mind.
        return StopAt != 0 && StopChecks >= StopAt;
    }
    void Report(const std::string& text) override { Shown.push_back(text); }
    // An empty list means abort. Were the default to retry, a file that can never be opened would
    // be asked about without end.
    bool AskRetry(const std::string& name, const std::string& reason) override {
        Questions.push_back(name + " " + reason);
        if (Answers.empty()) return false;
        const bool retry = Answers.front();
        Answers.pop_front();
        return retry;
    }
    // The mark " [All]" is added only when the engine offers that answer, so one string comparison
    // checks both the wording and the offer.
    Answer AskRecodeAnyway(const std::string& question, bool offerAll) override {
        LossQuestions.push_back(question + (offerAll ? " [All]" : ""));
        if (LossAnswers.empty()) return Answer::Yes;
        const Answer answer = LossAnswers.front();
        LossAnswers.pop_front();
        return answer;
    }
    std::vector<std::string> Events, Shown, Questions, LossQuestions, Asked;
    // Answers are taken from the front, one per question, in the order the engine asks.
    std::deque<bool> Answers;
    std::deque<Answer> LossAnswers;
    std::deque<ReplaceAnswer> Replies;
    /// The check between files from which on the user wants to stop; 0: never.
    int StopAt = 0;
    // Counts every check since the feedback was made, those during reading included, so StopAt has
    // to allow for them.
    int StopChecks = 0;
};

// An engine with its own scripted feedback, made before the engine and gone after it.
class ScriptedEngine : public ScriptedFeedback, public TRecodeEngine {
public:
    // Bases are made in the order they are listed and destroyed in reverse. ScriptedFeedback has
    // to stay first: the engine still flushes and reports while it is being destroyed.
    explicit ScriptedEngine(int queueLimit)
        : TRecodeEngine(queueLimit, static_cast<ScriptedFeedback&>(*this)) {}
};

class EngineTest : public rctest::RecodeUiTest {
protected:
    // The term i / 256 shifts each block of 256 bytes against the one before: byte 0 is 0, byte
    // 256 is 1, and byte 61440, the first of a second full chunk, is 240. Chunks that are swapped,
    // lost or written twice therefore change the result.
    static std::string Pattern(std::size_t size) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i)
            bytes += static_cast<char>((i * 7 + i / 256) & 0xFF);
        return bytes;
    }
    // What recoding from code 2 to code 3 has to give: first the step from 2 to 1, then the one
    // from 1 to 3. The order matters, as the two maps need not commute.
    static std::uint8_t FlipThenMirror(std::uint8_t b) { return TestMirror(TestFlip(b)); }
    static std::uint8_t Same(std::uint8_t b) { return b; }
    // Limits the memory the engine may take. Called before an engine is made; the variable is set
    // first so that the reset comes after the change.
    static void UseHeap(const char* bytes) {
        setenv("RUX_HEAP_BYTES", bytes, 1);
        dos::BudgetReset();
    }
    // Compares whole lines, so "Complete" does not match a line that merely contains the word.
    int CountLog(const std::string& line) const {
        int n = 0;
        for (const std::string& l : LogLines())
            n += l == line;
        return n;
    }
};

TEST_F(EngineTest, RecodesWithBothStagesOrCopiesAsIsAndKeepsTheSourceTime) {
    // Every byte value occurs on both sides of a line end, so a wrong entry anywhere in a map is
    // found.
    const std::string source = AllBytes() + "\r\n" + AllBytes();
    Drive.Write("src.txt", source);
    Drive.SetModTime("src.txt", 830000000);
    struct Case {
        std::uint8_t Source, Target;
        bool Copy;
        std::uint8_t (*Map)(std::uint8_t);
    };
    // The last row has different codes but still expects unchanged bytes: CopyOnly wins over the
    // codes.
    const std::vector<Case> cases = {
        {1, 2, false, TestFlip}, {2, 1, false, TestFlip}, {2, 3, false, FlipThenMirror},
        {3, 3, true, Same},      {2, 3, true, Same},
    };
    int logged = 0;
    for (const Case& c : cases) {
        SourceCode = c.Source;
        TargetCode = c.Target;
        CopyOnly = c.Copy;
        {
            // The block ends the engine before the target is read. No Flush is called here, so
            // this also holds the engine to writing its queue when it is destroyed.
            ScriptedEngine engine(20);
            EXPECT_TRUE(engine.CopyFile("T:\\SRC.TXT", "T:\\DST.TXT"));
        }
        EXPECT_EQ(Drive.Read("dst.txt"), Mapped(source, c.Map)) << int(c.Source) << int(c.Target);
        EXPECT_EQ(Drive.ModTime("dst.txt"), 830000000);
        // Copies as they are leave no log entry, so only the first three rows count.
        logged += c.Copy ? 0 : 1;
    }
    EXPECT_EQ(CountLog("Translate"), logged);
    // Code 2 is the source in three rows, but the last of them is a plain copy and is not logged.
    EXPECT_EQ(CountLog("from " + Logged("src.txt") + " (Two)"), 2);
    EXPECT_EQ(CountLog("to   " + Logged("dst.txt") + " (Three)"), 1);
}

TEST_F(EngineTest, ReadsEveryFileBeforeWritingAndMovesAtMostOneChunkPerCall) {
    Drive.Write("a", "");
    Drive.Write("b", std::string(61440, 'b'));
    // One byte more than a chunk of 61440, so this file needs a second read and a second write of
    // a single byte.
    Drive.Write("c", std::string(61441, 'c'));
    CopyOnly = true;
    std::vector<std::string> events;
    {
        ScriptedEngine engine(20);
        for (const char* name : {"A", "B", "C"})
            EXPECT_TRUE(
                engine.CopyFile(std::string("T:\\") + name, std::string("T:\\") + name + ".OUT"));
        // Three files are fewer than the limit of 20, so nothing has been written yet and the
        // events show reading only.
        EXPECT_EQ(engine.Queue->GetCount(), 3);
        EXPECT_EQ(engine.Queue->ItemAt(0)->Buffers.size(), 1u); // an empty file, one empty chunk
        engine.Flush();
        events = engine.Events;
    }
    // Every copy is written beside its target, then all are flushed, then each replaces.
    const std::vector<std::string> expected = {
        "R T:\\A 0",         "R T:\\B 61440",     "R T:\\C 61440", "R T:\\C 1", "W T:\\A.OUT 0",
        "W T:\\B.OUT 61440", "W T:\\C.OUT 61440", "W T:\\C.OUT 1", "F",         "P T:\\A.OUT",
        "P T:\\B.OUT",       "P T:\\C.OUT",
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Drive.Read("a.out"), "");
    EXPECT_EQ(Drive.Read("c.out"), std::string(61441, 'c'));
}

TEST_F(EngineTest, AFileLargerThanTheFreeMemoryIsCopiedInParts) {
    const std::string big = Pattern(300000);
    Drive.Write("small.txt", "\x80small");
    Drive.Write("big.txt", big);
    Drive.Write("last.txt", "\x81last");
    Drive.SetModTime("big.txt", 830000000);
    SourceCode = 1;
    TargetCode = 2;
    // The first chunk of 61440 bytes fits into 100000, a second one beside it does not. The engine
    // has to write and free what it holds before it can go on.
    UseHeap("100000");
    std::vector<std::string> events;
    {
        ScriptedEngine engine(20);
        EXPECT_TRUE(engine.CopyFile("T:\\SMALL.TXT", "T:\\SMALL.OUT"));
        EXPECT_TRUE(engine.CopyFile("T:\\BIG.TXT", "T:\\BIG.OUT"));
        EXPECT_TRUE(engine.CopyFile("T:\\LAST.TXT", "T:\\LAST.OUT"));
        // Running short of memory is normal here and must not bring up a message.
        EXPECT_TRUE(engine.Shown.empty());
        engine.Flush();
        events = engine.Events;
    }
    EXPECT_EQ(Drive.Read("big.out"), Mapped(big, TestFlip));
    EXPECT_EQ(Drive.Read("small.out"), Mapped("\x80small", TestFlip));
    EXPECT_EQ(Drive.Read("last.out"), Mapped("\x81last", TestFlip));
    EXPECT_EQ(Drive.ModTime("big.out"), 830000000);
    EXPECT_EQ(CountLog("to   " + Logged("big.out") + " (Two)"), 1);
    EXPECT_EQ(CountLog("Complete"), 3);
    // The small file is written as soon as the first part of the big one fills the memory.
    const auto at = [&events](const std::string& e) {
        return std::find(events.begin(), events.end(), e) - events.begin();
    };
    // The search runs backwards to find the last read of the big file. Its forward position is
    // rend() - it - 1: for the last of n events the difference is 1, and 1 less than n - (n - 1)
    // gives an offset that has to be taken from the front, which rend() provides.
    const auto lastBigRead = std::find_if(events.rbegin(), events.rend(), [](const std::string& e) {
        return e.starts_with("R T:\\BIG.TXT");
    });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "R T:\\SMALL.TXT 6");
    EXPECT_EQ(events[1], "R T:\\BIG.TXT 61440");
    EXPECT_LT(at("W T:\\SMALL.OUT 6"), events.rend() - lastBigRead - 1);
    EXPECT_GT(at("R T:\\LAST.TXT 5"), events.rend() - lastBigRead - 1);
    EXPECT_EQ(events.back(), "P T:\\LAST.OUT");
    // The big file's work copy is complete long before, yet it replaces its target only in the
    // common flush, after the last file has been written.
    EXPECT_LT(at("W T:\\LAST.OUT 5"), at("P T:\\BIG.OUT"));
    // The total free memory equals the largest free block only when no buffer is left between
    // them.
    EXPECT_EQ(dos::MemAvail(), dos::MaxAvail());
}

TEST_F(EngineTest, AUtf8TargetLongerThanTheFreeMemoryIsCopiedInPartsWithItsLineEnds) {
    // Cyrillic letters and line ends of both kinds; every part boundary falls somewhere inside.
    std::string pivot, utf8Unix;
    for (std::size_t i = 0; i < 150000; ++i) {
        // 7 and 48 have no common factor, so the letters run through all 48 values from 0x80 to
        // 0xAF before they repeat.
        const auto b = static_cast<std::uint8_t>(0x80 + (i * 7) % 48);
        pivot += static_cast<char>(b);
        utf8Unix += Utf8Of(TestPivotCharacter(b));
        // The steps 61 and 97 share no factor with each other or with a chunk size, so line ends
        // drift against the part boundaries. The first CR LF follows letter 60, the first bare LF
        // letter 96.
        if (i % 61 == 60) {
            pivot += "\r\n";
            utf8Unix += "\n";
        } else if (i % 97 == 96) {
            pivot += "\n";
            utf8Unix += "\n";
        }
    }
    std::string pivotDos;
    for (char c : pivot) {
        // Adds a CR only where none stands before the LF: "a\nb\r\n" becomes "a\r\nb\r\n". The
        // test for an empty string keeps back() from being called on one.
        if (c == '\n' && (pivotDos.empty() || pivotDos.back() != '\r')) pivotDos += '\r';
        pivotDos += c;
    }
    Drive.Write("pivot.txt", pivot);
    // The source starts with a byte order mark, which is not expected in the pivot text. The UTF-8
    // text expected from the other direction has none either.
    Drive.Write("utf8.txt", "\xEF\xBB\xBF" + utf8Unix);
    struct Case {
        const char* Source;
        const char* HostName;
        std::uint8_t From, To;
        LineEnds Ends;
        // A reference to one of the strings built above, which have to outlive the table and stay
        // unchanged while it is used.
        const std::string& Expected;
    };
    const std::vector<Case> cases = {
        {"T:\\PIVOT.TXT", "pivot.txt", 1, TestUtf8Code, LineEnds::Unix, utf8Unix},
        {"T:\\UTF8.TXT", "utf8.txt", TestUtf8Code, 1, LineEnds::Dos, pivotDos},
    };
    UseHeap("100000");
    for (const Case& c : cases) {
        SourceCode = c.From;
        TargetCode = c.To;
        TargetLineEnds = c.Ends;
        int parts = 0;
        std::int64_t read = 0, written = 0;
        {
            ScriptedEngine engine(20);
            EXPECT_TRUE(engine.CopyFile(c.Source, "T:\\OUT.TXT"));
            engine.Flush();
            EXPECT_TRUE(engine.Shown.empty());
            EXPECT_TRUE(engine.LossQuestions.empty());
            for (const std::string& e : engine.Events) {
                // Flushing and replacing carry no count, and stoll would throw on a word that is
                // not a number.
                if (!e.starts_with("R ") && !e.starts_with("W ")) continue;
                // The count follows the last space: "W T:\\OUT.TXT 500" gives 500.
                const std::int64_t count = std::stoll(e.substr(e.rfind(' ') + 1));
                (e.starts_with("W ") ? written : read) += count;
                parts += e.starts_with("W ");
            }
        }
        // More than two writes show that the text really went out in parts and that characters and
        // line ends were cut at several places.
        EXPECT_GT(parts, 2) << c.Source;
        // The bar fills once: writing tells the source bytes each part stands for.
        EXPECT_EQ(read, static_cast<std::int64_t>(Drive.Read(c.HostName)->size()));
        EXPECT_EQ(written, read);
        EXPECT_EQ(Drive.Read("out.txt"), c.Expected) << c.Source;
        EXPECT_EQ(dos::MemAvail(), dos::MaxAvail());
    }
}

// "Low" gives byte 128 of the pivot code no counterpart (it becomes "A").
TEST_F(EngineTest, ALossyCopyIsAskedAboutOnceReadNoDropsItAllAnswersTheRest) {
    const std::string big = std::string(100000, '\x80') + "end";
    Drive.Write("a.txt", "\x80\x81");
    // Byte 0x81 does have a counterpart, so this file is copied without a question between two
    // that are asked about.
    Drive.Write("b.txt", "\x81");
    Drive.Write("big.txt", big);
    Drive.Write("old.out", "old");
    SourceCode = 1;
    TargetCode = 4;
    // The big file has 100003 bytes and cannot be held whole, so part of it is on disk before the
    // question can give the full count.
    UseHeap("60000");
    {
        ScriptedEngine engine(20);
        // One answer for A.TXT and one for BIG.TXT. A question about B.TXT would use up the second
        // answer and appear in LossQuestions.
        engine.LossAnswers = {TRecodeFeedback::Answer::No, TRecodeFeedback::Answer::No};
        EXPECT_FALSE(engine.CopyFile("T:\\A.TXT", "T:\\OLD.OUT"));
        EXPECT_TRUE(engine.CopyFile("T:\\B.TXT", "T:\\B.OUT"));
        // Written in parts before the whole count is known: No removes what was written.
        EXPECT_FALSE(engine.CopyFile("T:\\BIG.TXT", "T:\\BIG.OUT"));
        engine.Flush();
        EXPECT_EQ(engine.LossQuestions,
                  (std::vector<std::string>{
                      "1 character of T:\\A.TXT has no counterpart in Low. Recode anyway?",
                      "100000 characters of T:\\BIG.TXT have no counterpart in Low. Recode "
                      "anyway?"}));
        // A copy the user declined is not a failure, and it must not stay in the queue either.
        EXPECT_TRUE(engine.FailedTargets().empty());
        EXPECT_EQ(engine.Queue->GetCount(), 0);
    }
    EXPECT_EQ(Drive.Read("old.out"), "old");
    EXPECT_EQ(Drive.Read("b.out"), "\x81");
    EXPECT_FALSE(Drive.Read("big.out"));
    EXPECT_EQ(dos::MemAvail(), dos::MaxAvail());
    const std::vector<std::string> log = LogLines();
    // A declined copy is logged too: the count of lost characters comes first, then "Cancelled" in
    // place of "Complete", then the empty line that ends each entry.
    const std::vector<std::string> first = {"Translate",
                                            "from " + Logged("a.txt") + " (Alternative)",
                                            "to   " + Logged("old.out") + " (Low)",
                                            "1 character has no counterpart in Low",
                                            "Cancelled",
                                            ""};
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 6), first);
    EXPECT_EQ(CountLog("Cancelled"), 2);
    EXPECT_EQ(CountLog("Complete"), 1);

    // A new log lets the counts below start at zero, without the entries of the first half.
    std::filesystem::remove(Drive.Host("rux.log"));
    LogFile.Create(Drive.Dos("rux.log"));
    {
        ScriptedEngine engine(20);
        engine.OfferAll = true;
        // A single answer for three lossy copies. A second question would be recorded in
        // LossQuestions and fail the comparison.
        engine.LossAnswers = {TRecodeFeedback::Answer::All};
        EXPECT_TRUE(engine.CopyFile("T:\\A.TXT", "T:\\A.OUT"));
        EXPECT_TRUE(engine.CopyFile("T:\\BIG.TXT", "T:\\BIG.OUT"));
        EXPECT_TRUE(engine.CopyFile("T:\\A.TXT", "T:\\A2.OUT"));
        engine.Flush();
        EXPECT_EQ(engine.LossQuestions,
                  std::vector<std::string>{
                      "1 character of T:\\A.TXT has no counterpart in Low. Recode anyway? [All]"});
    }
    EXPECT_EQ(Drive.Read("a.out"), "A\x81");
    EXPECT_EQ(Drive.Read("a2.out"), "A\x81");
    EXPECT_EQ(Drive.Read("big.out"), std::string(100000, 'A') + "end");
    EXPECT_EQ(CountLog("100000 characters have no counterpart in Low"), 1);
    // Both copies of A.TXT log their loss: the answer All silences the question, not the log.
    EXPECT_EQ(CountLog("1 character has no counterpart in Low"), 2);
    EXPECT_EQ(CountLog("Complete"), 3);
}

TEST_F(EngineTest, AnAbortedSourceIsSkippedAndTheOthersAreCopied) {
    for (const char* name : {"1", "2", "4", "5"})
        Drive.Write(name, name);
    CopyOnly = true;
    ScriptedEngine engine(20);
    // Each question takes one answer, so the missing file has to be asked about exactly twice.
    engine.Answers = {true, false}; // retry once, then abort
    for (const char* name : {"1", "2", "3", "4", "5"}) {
        const bool copied =
            engine.CopyFile(std::string("T:\\") + name, std::string("T:\\") + name + ".OUT");
        EXPECT_EQ(copied, std::string(name) != "3") << name;
    }
    // The engine lives until the end of the test, so its queue has to be written here before the
    // targets are read.
    engine.Flush();
    EXPECT_EQ(engine.Questions, (std::vector<std::string>{"T:\\3 Unable to open for read access",
                                                          "T:\\3 Unable to open for read access"}));
    for (const char* name : {"1", "2", "4", "5"})
        EXPECT_EQ(Drive.Read(std::string(name) + ".out"), name);
    EXPECT_FALSE(Drive.Read("3.out"));
}

TEST_F(EngineTest, AnAbortedTargetOfAFileInPartsEndsItsCopy) {
    Drive.Write("big.txt", Pattern(200000));
    Drive.Write("small.txt", "small");
    CopyOnly = true;
    UseHeap("60000");
    ScriptedEngine engine(20);
    // The file doesn't fit into memory, so its target is opened during CopyFile and the failure is
    // known at once. A small file would only be queued, return true and fail in the flush.
    EXPECT_FALSE(engine.CopyFile("T:\\BIG.TXT", "T:\\NODIR\\BIG.OUT"));
    EXPECT_EQ(engine.Questions,
              std::vector<std::string>{"T:\\NODIR\\BIG.OUT Unable to open for write access"});
    EXPECT_EQ(engine.FailedTargets(), std::vector<std::string>{"T:\\NODIR\\BIG.OUT"});
    EXPECT_EQ(engine.Queue->GetCount(), 0);
    // The state of a copy in parts has to be cleared after the abort, or the next CopyFile would
    // start in the middle of it. The small file below checks this.
    EXPECT_FALSE(engine.Partial);
    EXPECT_TRUE(engine.CopyFile("T:\\SMALL.TXT", "T:\\SMALL.OUT"));
    engine.Flush();
    EXPECT_EQ(Drive.Read("small.out"), "small");
}

TEST_F(EngineTest, OnlyARecodedCopyThatWasWrittenIsLoggedComplete) {
    // The second target's directory does not exist: its write-access question is aborted.
    Drive.Write("a.txt", "\x80");
    SourceCode = 2;
    TargetCode = 1;
    CopyOnly = false;
    {
        ScriptedEngine engine(20);
        EXPECT_TRUE(engine.CopyFile("T:\\A.TXT", "T:\\A.OUT"));
        // Returns true although the target can't be made: the file has been read and queued, and
        // the target is opened only when the queue is written.
        EXPECT_TRUE(engine.CopyFile("T:\\A.TXT", "T:\\NODIR\\A.OUT"));
    }
    const std::vector<std::string> log = LogLines();
    // The two entries follow each other whole, although both files were read before either was
    // written. The outcome line belongs to the file named above it.
    const std::vector<std::string> expected = {
        "Translate", "from " + Logged("a.txt") + " (Two)",
        "to   " + Logged("a.out") + " (Alternative)", "Complete", "", "Translate",
        "from " + Logged("a.txt") + " (Two)",
        // no such directory: the path as it was given
        "to   T:\\NODIR\\A.OUT (Alternative)", "Error writing target file", ""};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Drive.Read("a.out"), "\x81");
}

TEST_F(EngineTest, NoRoomEvenAfterAFlushEndsTheCopyWithAMessage) {
    Drive.Write("a.txt", "data");
    Drive.Write("empty.txt", "");
    CopyOnly = true;
    // Too little for a file of four bytes, and there is nothing queued whose writing could free
    // more. The empty file still goes through with the same limit.
    UseHeap("3000");
    ScriptedEngine engine(20);
    EXPECT_FALSE(engine.CopyFile("T:\\A.TXT", "T:\\A.OUT"));
    EXPECT_EQ(engine.Shown, std::vector<std::string>{"Unable to allocate memory."});
    EXPECT_TRUE(engine.CopyFile("T:\\EMPTY.TXT", "T:\\EMPTY.OUT"));
    engine.Flush();
    EXPECT_FALSE(Drive.Read("a.out"));
    EXPECT_EQ(Drive.Read("empty.out"), "");
}

TEST_F(EngineTest, RefusesToCopyAFileOntoItself) {
    Drive.Write("a.txt", "\x80\x81");
    SourceCode = 1;
    TargetCode = 2;
    ScriptedEngine engine(20);
    // The two names differ only in case, and on a DOS drive they mean the same file. Writing the
    // target would overwrite the source.
    EXPECT_FALSE(engine.CopyFile("T:\\A.TXT", "t:\\a.txt"));
    engine.Flush();
    EXPECT_EQ(engine.Shown.size(), 1u);
    EXPECT_EQ(Drive.Read("a.txt"), "\x80\x81");
}

TEST_F(EngineTest, AShortWriteIsReportedAndTheTargetCountsAsFailed) {
    // Writes to this Linux device always fail with "no space left", which gives a full disk
    // without filling one.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    // Longer than one chunk, so there would be a second write to fail, yet only one message is
    // expected.
    Drive.Write("a.txt", std::string(70000, 'a'));
    CopyOnly = true;
    std::vector<std::string> shown, failed;
    {
        // Made before the engine so that the drive F: is still mapped when the engine is
        // destroyed.
        const DriveMapping devices('F', "/dev");
        ScriptedEngine engine(20);
        EXPECT_TRUE(engine.CopyFile("T:\\A.TXT", "F:\\FULL"));
        engine.Flush();
        shown = engine.Shown;
        failed = engine.FailedTargets();
    }
    EXPECT_EQ(shown, std::vector<std::string>{"Unable to write to file.  Disk full?"});
    EXPECT_EQ(failed, std::vector<std::string>{"F:\\FULL"});
}

TEST_F(EngineTest, AFailedCloseAfterWritingCountsAsAFailedWrite) {
    Drive.Write("a.txt", "\x80");
    SourceCode = 2;
    TargetCode = 1;
    CopyOnly = false;
    std::vector<std::string> shown, failed;
    {
        ScriptedEngine engine(20);
        EXPECT_TRUE(engine.CopyFile("T:\\A.TXT", "T:\\A.OUT"));
        // The source's close is the first, the new file's the second.
        dos::host::FailCall(dos::host::Call::Close, 1, EIO);
        engine.Flush();
        shown = engine.Shown;
        failed = engine.FailedTargets();
        // Ends the planned failures before the engine is destroyed, so that they can't affect what
        // it or later code closes.
        dos::host::ClearFailures();
    }
    EXPECT_FALSE(Drive.Exists("a.out"));
    // The full listing shows that no work file was left behind; the last two names belong to the
    // test's surroundings.
    EXPECT_EQ(Drive.List(), (std::vector<std::string>{"a.txt", "data", "rux.log"}));
    EXPECT_EQ(shown, std::vector<std::string>{"Unable to write to file.  Disk full?"});
    EXPECT_EQ(failed, std::vector<std::string>{"T:\\A.OUT"});
    EXPECT_EQ(CountLog("Error writing target file"), 1);
    EXPECT_EQ(CountLog("Complete"), 0);
}

TEST_F(EngineTest, AFileRecodedInPlaceThatIsRemovedMeanwhileIsNotMadeAgain) {
    Drive.Write("a.txt", "\x80");
    Drive.Write("b.txt", "\x80");
    SourceCode = 1;
    TargetCode = 2;
    std::vector<std::string> shown;
    {
        ScriptedEngine engine(20);
        EXPECT_TRUE(engine.RecodeInPlace("T:\\A.TXT"));
        EXPECT_TRUE(engine.RecodeInPlace("T:\\B.TXT"));
        // Removed between reading and writing: the engine holds the recoded text but no longer has
        // a file to replace.
        std::filesystem::remove(Drive.Host("a.txt"));
        engine.Flush();
        // Only B.TXT counts. One file that is gone doesn't hold up the rest of the queue.
        EXPECT_EQ(engine.CommittedCount(), 1);
        shown = engine.Shown;
    }
    EXPECT_FALSE(Drive.Exists("a.txt"));
    EXPECT_EQ(Drive.Read("b.txt"), "\x81");
    EXPECT_EQ(shown, std::vector<std::string>{
                         "T:\\A.TXT was removed while it was recoded; it was not replaced."});
    EXPECT_EQ(Drive.List(), (std::vector<std::string>{"b.txt", "data", "rux.log"}));
}

TEST_F(EngineTest, ErrorTexts) {
    const std::vector<std::pair<int, std::string>> texts = {
        {-99, "Unable to allocate memory."},
        {-6, "Unable to rename to final name."},
        {-5, "File not found."},
        {-4, "File never flushed from buffers"},
        {-3, "Unable to write to file.  Disk full?"},
        {-2, "Unable to open for read access"},
        {-1, "Unable to open for write access"},
        {0, "Unknown error."},
        {7, "Unknown error."},
    };
    ScriptedEngine engine(20);
    for (const auto& [code, text] : texts)
        EXPECT_EQ(engine.ErrorText(code), text) << code;
    // Error shows the text of the code and returns false.
    EXPECT_FALSE(engine.Error(-5));
    EXPECT_EQ(engine.Shown, std::vector<std::string>{"File not found."});
}

TEST_F(EngineTest, ProgressFillsTheBarAndTheRetryAbortBoxAsksForAMissingFile) {
    Drive.Write("a.txt", std::string(1000, 'a'));
    CopyOnly = true;
    OpenProgressBox(1000);
    TProgressBar* bar = nullptr;
    // The box keeps the bar among its views and owns it. The pointer is good only until
    // CloseStatusBox, so the last look at the bar comes before that call.
    StatusBox->ForEach([&bar](TView* v) {
        if (auto* b = dynamic_cast<TProgressBar*>(v)) bar = b;
    });
    ASSERT_NE(bar, nullptr);
    // The keys have to be set up before the engine runs, because CopyFile doesn't return until the
    // question has been answered.
    KeysWhenShown("Unable to open for read access", {kbEnter, kbEsc}); // Retry, then Abort
    {
        // Declared before the engine and so destroyed after it; the engine's last reports, which
        // fill the bar, come from its destructor.
        TStatusBoxFeedback feedback;
        TRecodeEngine engine(20, feedback);
        EXPECT_TRUE(engine.CopyFile("T:\\A.TXT", "T:\\A.OUT"));
        // Reading and writing each fill half of the bar: the 1000 bytes read so far count as 500,
        // and their writing brings it to 1000.
        EXPECT_EQ(bar->Value, 500);
        EXPECT_EQ(StatusText.str(), "Reading T:\\A.TXT");
        EXPECT_FALSE(engine.CopyFile("T:\\MISSING.TXT", "T:\\M.OUT"));
    }
    EXPECT_EQ(bar->Value, 1000);
    EXPECT_EQ(StatusText.str(), "Replacing T:\\A.OUT");
    CloseStatusBox();
    ASSERT_EQ(App->Screens.size(), 1u);
    const std::string& box = App->Screens[0];
    EXPECT_NE(box.find("T:\\MISSING.TXT"), std::string::npos);
    EXPECT_NE(box.find("Unable to open for read access"), std::string::npos);
    EXPECT_NE(box.find("Retry"), std::string::npos);
    EXPECT_NE(box.find("Abort"), std::string::npos);
    EXPECT_EQ(Drive.Read("a.out"), std::string(1000, 'a'));
}

// Batches of many small files are written side by side on worker threads; these hold them to
// what one file after another gives.
class ManyFilesTest : public EngineTest {
protected:
    static constexpr int Files = 12;
    static std::string Name(int i) {
        // Two digits keep the order of names and numbers the same: f02.txt comes before f10.txt.
        return "f" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".txt";
    }
    static std::string Dos(int i) {
        std::string upper = Name(i);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return "T:\\" + upper;
    }
    // The number in the text shows when two files get each other's contents. The size varies too:
    // 6 bytes up to file 9, 7 bytes from file 10 on.
    static std::string Text(int i) { return "\x80\x81 " + std::to_string(i) + "\r\n"; }
    void SetUp() override {
        EngineTest::SetUp();
        Drive.MakeDir("out");
        for (int i = 1; i <= Files; ++i) {
            Drive.Write(Name(i), Text(i));
            // Set outright, because the mode of a newly written file would depend on the umask the
            // tests run under.
            std::filesystem::permissions(Drive.Host(Name(i)),
                                         static_cast<std::filesystem::perms>(0644));
            // DOS times count in steps of two seconds.
            Drive.SetModTime(Name(i), 830000000 + 2 * i);
        }
        SourceCode = 1;
        TargetCode = 2;
        CopyOnly = false;
    }
    // The host names in a directory that are none of the files: work files left behind.
    std::vector<std::string> Strays(const std::string& dir) const {
        std::vector<std::string> strays;
        // Only names that start with one of these two prefixes count; rfind with position 0 looks
        // at nothing but the start.
        for (const std::string& name : Drive.List(dir))
            if (name.rfind("ruxtmp", 0) == 0 || name.rfind("ruxsave", 0) == 0)
                strays.push_back(name);
        return strays;
    }
};

TEST_F(ManyFilesTest, InPlaceAndIntoADirectoryTheyGiveWhatOneByOneGives) {
    // The copies into the directory have to come first. Recoding in place changes the texts and
    // times of the sources, which both rounds expect as SetUp made them.
    for (const bool inPlace : {false, true}) {
        std::vector<std::string> events, expected;
        {
            // The limit of 40 keeps all twelve files queued, so that Flush gets them as one batch.
            ScriptedEngine engine(40);
            for (int i = 1; i <= Files; ++i)
                EXPECT_TRUE(inPlace ? engine.RecodeInPlace(Dos(i))
                                    : engine.CopyInto(Dos(i), "T:\\OUT"));
            // New copies are made as the umask says; files recoded in place keep their mode.
            const mode_t umask = ::umask(027);
            engine.Flush();
            ::umask(umask);
            EXPECT_EQ(engine.CommittedCount(), Files);
            EXPECT_TRUE(engine.Shown.empty());
            events = engine.Events;
        }
        // A copy into a directory takes its source's host name.
        const auto target = [inPlace](int i) { return inPlace ? Dos(i) : "T:\\OUT\\" + Name(i); };
        // The events are expected in the order of the files, step by step, no matter which worker
        // finishes first.
        for (int i = 1; i <= Files; ++i)
            expected.push_back("R " + Dos(i) + " " + std::to_string(Text(i).size()));
        for (int i = 1; i <= Files; ++i)
            expected.push_back("W " + target(i) + " " + std::to_string(Text(i).size()));
        expected.push_back("F");
        for (int i = 1; i <= Files; ++i)
            expected.push_back("P " + target(i));
        EXPECT_EQ(events, expected) << inPlace;
        for (int i = 1; i <= Files; ++i) {
            const std::string file = inPlace ? Name(i) : "out/" + Name(i);
            EXPECT_EQ(Drive.Read(file), Mapped(Text(i), TestFlip)) << file;
            // A copy keeps its source's time; a file recoded in place gets the operation's.
            if (inPlace)
                EXPECT_GT(Drive.ModTime(file), 830000000 + 2 * Files) << file;
            else
                EXPECT_EQ(Drive.ModTime(file), 830000000 + 2 * i) << file;
            struct stat st {};
            ASSERT_EQ(::stat(Drive.Host(file).c_str(), &st), 0);
            // With the umask 027 a new file gets 0666 less 027, which is 0640. A file recoded in
            // place keeps 0644; its read bit for others would be gone if the umask had been
            // applied.
            EXPECT_EQ(st.st_mode & 0777, inPlace ? 0644u : 0640u) << file;
        }
        EXPECT_TRUE(Strays("").empty());
        EXPECT_TRUE(Strays("out").empty());
    }
    EXPECT_EQ(CountLog("Complete"), 2 * Files);
}

TEST_F(ManyFilesTest, FilesThatNeedAQuestionOrADirectWriteAreLeftToTheEngine) {
    // Into a directory: a target that is a link to a device is written through it, and a source
    // removed after its reading is not copied.
    std::filesystem::create_symlink("/dev/null", Drive.Host("out/" + Name(3)));
    std::vector<std::string> shown;
    {
        ScriptedEngine engine(40);
        for (int i = 1; i <= Files; ++i)
            EXPECT_TRUE(engine.CopyInto(Dos(i), "T:\\OUT"));
        // All files have been read by now. This one disappears before its copy is written.
        std::filesystem::remove(Drive.Host(Name(7)));
        engine.Flush();
        EXPECT_EQ(engine.Asked, std::vector<std::string>{"T:\\OUT\\" + Name(3)});
        // The copy through the link counts as done; only the removed source is missing.
        EXPECT_EQ(engine.CommittedCount(), Files - 1);
        shown = engine.Shown;
    }
    EXPECT_EQ(shown, std::vector<std::string>{Dos(7) + " was removed while it was recoded; " +
                                              "T:\\OUT\\" + Name(7) + " was not replaced."});
    // A work file renamed over the target would have turned the link into an ordinary file.
    EXPECT_TRUE(std::filesystem::is_symlink(Drive.Host("out/" + Name(3))));
    EXPECT_FALSE(Drive.Exists("out/" + Name(7)));
    // The neighbours of the link and both ends of the batch: the special cases must not shift or
    // drop the files around them.
    for (const int i : {1, 2, 4, 12})
        EXPECT_EQ(Drive.Read("out/" + Name(i)), Mapped(Text(i), TestFlip)) << i;
    EXPECT_TRUE(Strays("out").empty());

    // In place: a read-only file is asked about (Abort) and stays as it was.
    std::filesystem::permissions(Drive.Host(Name(5)), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    {
        ScriptedEngine engine(40);
        for (int i = 1; i <= Files; ++i)
            if (i != 7) static_cast<void>(engine.RecodeInPlace(Dos(i)));
        engine.Flush();
        EXPECT_EQ(engine.Questions,
                  std::vector<std::string>{Dos(5) + " Unable to open for write access"});
        // Ten of twelve: file 7 was never queued and file 5 was refused.
        EXPECT_EQ(engine.CommittedCount(), Files - 2);
    }
    for (int i = 1; i <= Files; ++i) {
        if (i == 7) continue;
        // The first half wrote only into the directory, so each source still held its original
        // text when it was recoded here.
        EXPECT_EQ(Drive.Read(Name(i)), i == 5 ? Text(i) : Mapped(Text(i), TestFlip)) << i;
    }
    EXPECT_TRUE(Strays("").empty());
}

TEST_F(ManyFilesTest, AStopWhileTheyAreWrittenLeavesEveryFileAsItWasAndNoWorkFile) {
    {
        ScriptedEngine engine(40);
        for (int i = 1; i <= Files; ++i)
            EXPECT_TRUE(engine.RecodeInPlace(Dos(i)));
        // The reading asks once a file; the writing of the sixth file is stopped.
        engine.StopAt = Files + 6;
        engine.Flush();
        EXPECT_TRUE(engine.Stopped());
        // Replacing starts only after the whole batch is written, which is why a stop in between
        // can leave every file untouched.
        EXPECT_EQ(engine.CommittedCount(), 0);
    }
    for (int i = 1; i <= Files; ++i)
        EXPECT_EQ(Drive.Read(Name(i)), Text(i)) << i;
    EXPECT_TRUE(Strays("").empty());
}

} // namespace
