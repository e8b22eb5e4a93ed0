/*
 * Drives the group recoding and the copying with decoding through their real dialogs on a test
 * drive T:, then checks what is left on disk, on the screens and in the log. Since a command runs
 * its dialogs before it returns, keys and answers are queued first and the results read
 * afterwards. TargetCode set beforehand is the code the dialog proposes, so a plain Enter accepts
 * it. The index handed to a command is the focused file, which counts when nothing is tagged.
 * App->Screens, Probe->Dirs and the log grow from call to call, so tests that run several commands
 * clear them or count across the calls.
 */
#include "recode/GroupCommands.h"

#include "RecodeUiSupport.h"
#include "fileops/StatusBoxes.h"
#include "fileops/TProgressBar.h"
#include "fileops/TStatusDialog.h"
#include "tv/KeyCodes.h"

#include "dos/HostCalls.h"

#include <algorithm>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Far enough back that a file written during the test cannot carry this time by chance: finding it
// again means the file was not rewritten, or that the time was copied on purpose.
constexpr std::time_t OldTime = 830000000; // 1996

// Starts every test with four files of the same bytes and the same old time, so a difference
// between them afterwards is the work of the command under test.
class GroupCommandsTest : public rctest::RecodeUiTest {
protected:
    void SetUp() override {
        rctest::RecodeUiTest::SetUp();
        for (const char* name : {"a", "b", "c", "d"}) {
            Drive.Write(std::string(name) + ".txt", Text);
            Drive.SetModTime(std::string(name) + ".txt", OldTime);
        }
    }
    /// The four files, tagged as the letters say.
    static std::unique_ptr<TFileCollection> Files(const std::string& tagged) {
        auto files = std::make_unique<TFileCollection>();
        for (const char* name : {"A", "B", "C", "D"}) {
            // Adding 32 turns an ASCII capital into its small letter: for "acd" the names A, C and
            // D are found and tagged and B is not. An empty string tags none.
            const bool tag = tagged.find(static_cast<char>(name[0] + 32)) != std::string::npos;
            files->Insert(Entry(name, ".TXT", 256, tag));
        }
        return files;
    }
    // Compares whole lines, so "Complete" is not counted inside a longer entry. Each match adds 1,
    // the value of a true comparison.
    int CountLog(const std::string& line) const {
        int n = 0;
        for (const std::string& l : LogLines())
            n += l == line;
        return n;
    }
    // Past the source list, the target list and the line ends to "As is".
    void AsIs() { Keys({kbTab, kbTab, kbTab, kbTab, kbSpace}); }

    // Both strings are built with the fixture object, before SetUp writes Text to the drive.
    // Flipped is what Text becomes between the pivot code and code 2.
    const std::string Text = AllBytes();
    const std::string Flipped = Mapped(AllBytes(), TestFlip);
};

// The focus is on index 1, the untagged B, which shows that tags take precedence over the focus: B
// keeps its bytes and its time.
TEST_F(GroupCommandsTest, RecodeGroupRecodesTheTaggedFilesInPlace) {
    auto files = Files("acd");
    TargetCode = 2;
    Keys({kbEnter});
    // Taken before the command. The checks allow two seconds less, because a file's time may be
    // rounded down or come from a coarser clock than time().
    const std::time_t before = std::time(nullptr);
    RecodeGroup("T:", *files, 1);
    for (const char* name : {"a.txt", "c.txt", "d.txt"}) {
        EXPECT_EQ(Drive.Read(name), Flipped) << name;
        EXPECT_GE(Drive.ModTime(name), before - 2) << name;
    }
    EXPECT_EQ(Drive.Read("b.txt"), Text);
    EXPECT_EQ(Drive.ModTime("b.txt"), OldTime);
    // The complete listing also proves that no temporary copy stays behind.
    EXPECT_EQ(Drive.List(),
              (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "data", "rux.log"}));
    // One entry for three files: the directory is announced once for the group, not after each
    // file.
    EXPECT_EQ(Probe->Dirs, std::vector<std::string>{"T:"});
    EXPECT_EQ(CountLog("Translate"), 3);
    EXPECT_EQ(CountLog("to   " + Logged("c.txt") + " (Two)"), 1);
    EXPECT_EQ(CountLog("Complete"), 3);
}

// With no tag set, index 2 picks C alone. The second half answers the same dialog with "As is",
// which in place means there is nothing to do.
TEST_F(GroupCommandsTest, RecodeGroupWithoutTagsTakesTheFocusedFileAndAsIsDoesNothing) {
    auto files = Files("");
    TargetCode = 3;
    Keys({kbEnter});
    RecodeGroup("T:", *files, 2);
    EXPECT_EQ(Drive.Read("c.txt"), Mapped(Text, TestMirror));
    EXPECT_EQ(Drive.Read("b.txt"), Text);

    // Drops the announcement of the first run, so that the check for an empty list speaks of the
    // second run only.
    Probe->Dirs.clear();
    AsIs();
    RecodeGroup("T:", *files, 0);
    // CopyOnly is the one trace of the answer: the file keeps its bytes and its time, and no
    // directory is announced.
    EXPECT_TRUE(CopyOnly);
    EXPECT_EQ(Drive.Read("a.txt"), Text);
    EXPECT_EQ(Drive.ModTime("a.txt"), OldTime);
    EXPECT_TRUE(Probe->Dirs.empty());
    EXPECT_TRUE(App->Showed("Single file"));
}

// The entry knows the file only by its alias, yet the replacement has to appear under the long
// name; otherwise recoding would rename the file.
TEST_F(GroupCommandsTest, RecodeGroupKeepsLongHostNames) {
    Drive.Write("Long Letter.txt", Text);
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("T:\\LONG*.*", dos::faAnyFile, rec), dos::deOk);
    // The entry below is built by hand from this alias, so the test ends here if the drive forms a
    // different one.
    ASSERT_EQ(rec.Name, "LONGLE~1.TXT");
    TFileCollection files;
    files.Insert(Entry("LONGLE~1", ".TXT", 256, true));
    TargetCode = 2;
    Keys({kbEnter});
    RecodeGroup("T:", files, 0);
    EXPECT_EQ(Drive.Read("Long Letter.txt"), Flipped);
    // No second file may appear under the alias.
    EXPECT_FALSE(Drive.Read("longle~1.txt"));
}

TEST_F(GroupCommandsTest, ManyFilesAreFlushedTogetherNeverOneByOne) {
    TFileCollection files;
    for (int i = 0; i < 12; ++i) {
        // Gives F10 to F21, all with two digits, matching f10.txt to f21.txt on the drive.
        const std::string name = "F" + std::to_string(10 + i);
        Drive.Write("f" + std::to_string(10 + i) + ".txt", Text);
        files.Insert(Entry(name, ".TXT", 256, true));
    }
    TargetCode = 2;
    Keys({kbEnter});
    dos::host::ClearFailures();
    RecodeGroup("T:", files, 0);
    // One flush of the file system for the copies, one of the log for all their entries.
    EXPECT_EQ(dos::host::CallsMade(dos::host::Call::SyncFs), 1);
    EXPECT_EQ(dos::host::CallsMade(dos::host::Call::DataSync), 1);
    // Each copy still takes its place by a rename of its own; only the flushing is shared by the
    // group.
    EXPECT_EQ(dos::host::CallsMade(dos::host::Call::Rename), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(Drive.Read("f" + std::to_string(10 + i) + ".txt"), Flipped) << i;
    EXPECT_EQ(Drive.List().size(), 18u); // the twelve, the four of the fixture, data, the log
    EXPECT_EQ(CountLog("Complete"), 12);
}

// Both answers start from the same Esc. With "y" the finished a and b stay recoded while c and d
// are logged as cancelled; with "n" the work goes on and all four complete.
TEST_F(GroupCommandsTest, EscBetweenFilesAsksAndStopsWithWhatWasReplacedKept) {
    struct Case {
        const char* Answer;
        std::vector<std::string> Recoded; // the others keep their text
        int Complete, Cancelled;
    };
    for (const Case& c : std::vector<Case>{{"y", {"a.txt", "b.txt"}, 2, 2},
                                           {"n", {"a.txt", "b.txt", "c.txt", "d.txt"}, 4, 0}}) {
        // The round before recoded some of these files, so each round writes them afresh.
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            Drive.Write(name, Text);
        // CountLog looks through the whole log; entries of the first answer would add to the
        // counts of the second.
        Drive.Write("rux.log", "");
        App->Screens.clear();
        auto files = Files("abcd");
        TargetCode = 2;
        Keys({kbEnter});
        // Esc is typed while b takes its place; the look before c finds it.
        dos::host::RunBefore(dos::host::Call::Rename, 2, [this] { App->Queue(kbEsc); });
        KeysWhenShown("Stop here?", {static_cast<std::uint16_t>(c.Answer[0])});
        RecodeGroup("T:", *files, 0);
        // The hook with this round's answer is taken down before the next round sets its own.
        App->OnModal = nullptr;
        dos::host::ClearFailures();
        EXPECT_TRUE(App->Showed("Stop here?")) << c.Answer;
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"}) {
            const bool recoded =
                std::find(c.Recoded.begin(), c.Recoded.end(), name) != c.Recoded.end();
            EXPECT_EQ(Drive.Read(name), recoded ? Flipped : Text) << c.Answer << " " << name;
        }
        // Stopping must not leave copies of c and d that were prepared but not put in place.
        EXPECT_EQ(Drive.List(),
                  (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "data", "rux.log"}))
            << c.Answer;
        EXPECT_EQ(CountLog("Complete"), c.Complete) << c.Answer;
        EXPECT_EQ(CountLog("Cancelled"), c.Cancelled) << c.Answer;
    }
}

// A rename asks for write access to the directory, not to the file it replaces, so a read-only
// file is kept only if the command heeds the file's own permission.
TEST_F(GroupCommandsTest, AFileThatCannotBeWrittenKeepsItsTextAndTheOthersAreRecoded) {
    std::filesystem::permissions(Drive.Host("b.txt"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    auto files = Files("ab");
    TargetCode = 2;
    Keys({kbEnter});
    KeysWhenShown("Unable to open for write access", {kbEsc}); // Abort, for b
    RecodeGroup("T:", *files, 0);
    EXPECT_EQ(Drive.Read("a.txt"), Flipped);
    EXPECT_EQ(Drive.Read("b.txt"), Text);
    EXPECT_TRUE(App->Showed("Unable to open for write access", "T:\\B.TXT"));
    // The directory is announced although one file failed, since a.txt in it did change.
    EXPECT_EQ(Probe->Dirs, std::vector<std::string>{"T:"});
    // Only the file whose copy took its place is logged as complete.
    EXPECT_EQ(CountLog("Translate"), 2);
    EXPECT_EQ(CountLog("Complete"), 1);
    // The two "Translate" entries end differently: one as complete, one with this error.
    EXPECT_EQ(CountLog("Error writing target file"), 1);
    EXPECT_EQ(Drive.List(),
              (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "data", "rux.log"}));
}

// Uses the number of a process that has really ended to name the leftover, so that it looks like
// the temporary copy of a run that was killed.
TEST_F(GroupCommandsTest, WhatAKilledRunLeftStandsInNoWayAndGoes) {
    const pid_t child = fork();
    // The child leaves by _exit, so it neither flushes buffers inherited from the test program nor
    // runs its exit handlers.
    if (child == 0) _exit(0);
    int status = 0;
    // Until it is waited for, an ended child keeps its process number and would still seem to
    // exist.
    waitpid(child, &status, 0);
    const std::string leftover = "ruxtmp" + std::to_string(child) + "-1.txt";
    // Only 100 bytes of the recoded text, as if the run had ended in the middle of writing.
    Drive.Write(leftover, Flipped.substr(0, 100));
    auto files = Files("c");
    TargetCode = 2;
    Keys({kbEnter});
    RecodeGroup("T:", *files, 0);
    EXPECT_EQ(Drive.Read("c.txt"), Flipped);
    EXPECT_FALSE(Drive.Exists(leftover));
}

// "Low" lacks byte 128 of the pivot code, which every file here holds once.
TEST_F(GroupCommandsTest, RecodeGroupAsksForEachLossyFileAndNoLeavesItByteForByte) {
    // D stays untagged, so three questions are expected.
    auto files = Files("abc");
    TargetCode = 4;
    Keys({kbEnter});
    // The keys go one to each question. Enter takes Yes, the default; Esc counts as No for that
    // file alone, and the group goes on.
    KeysWhenShown("Recode anyway?", {'n', kbEnter, kbEsc}); // A: No, B: Yes, C: No
    RecodeGroup("T:", *files, 0);
    // The expected result for B: the byte without a counterpart becomes "A" and the others stay as
    // they are.
    const std::string lowered = [this] {
        std::string t = Text;
        t[128] = 'A';
        return t;
    }();
    EXPECT_EQ(Drive.Read("a.txt"), Text);
    EXPECT_EQ(Drive.ModTime("a.txt"), OldTime);
    EXPECT_EQ(Drive.Read("b.txt"), lowered);
    EXPECT_EQ(Drive.Read("c.txt"), Text);
    EXPECT_EQ(Drive.ModTime("c.txt"), OldTime);
    EXPECT_EQ(Drive.List(),
              (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt", "data", "rux.log"}));
    // "All" is on offer here because the group has more than one file.
    EXPECT_TRUE(App->Showed("1 character of T:\\A.TXT has no counterpart in Low.", "All"));
    EXPECT_TRUE(App->Showed("1 character of T:\\C.TXT"));
    // The loss is logged whatever the answer: two cancelled files and one completed make three.
    EXPECT_EQ(CountLog("1 character has no counterpart in Low"), 3);
    EXPECT_EQ(CountLog("Cancelled"), 2);
    EXPECT_EQ(CountLog("Complete"), 1);
    // Answering No is a choice, so no message about a failure may follow it.
    EXPECT_FALSE(App->Showed("could not be"));
}

TEST_F(GroupCommandsTest, AllAnswersTheRestOfTheGroupAndASingleFileIsNotOfferedAll) {
    auto files = Files("abcd");
    TargetCode = 4;
    Keys({kbEnter});
    KeysWhenShown("Recode anyway?", {'a'});
    RecodeGroup("T:", *files, 0);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        EXPECT_EQ(Drive.Read(name)->at(128), 'A') << name;
    // Counts the recorded screens that show the question. One for four lossy files means that
    // "All" also answered for b, c and d.
    int questions = 0;
    for (const std::string& screen : App->Screens)
        questions += screen.find("Recode anyway?") != std::string::npos;
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(CountLog("Complete"), 4);

    // Dropping one file: Yes and No only.
    std::filesystem::create_directory(Drive.Host("doc"));
    TFileCollection one;
    one.Insert(Entry("A", ".TXT", 256));
    // The question for the group did offer "All"; its screen has to go before the check that "All"
    // is absent.
    App->Screens.clear();
    // The first part left "A" at byte 128, which loses nothing any more. With the old text back,
    // the question comes up again.
    Drive.Write("a.txt", Text);
    Keys({kbEnter});
    KeysWhenShown("Recode anyway?", {kbEnter});
    // The destination comes first and the source second, whereas CopyDecode is given the source
    // and has the destination typed.
    DropCopyDecode("T:\\DOC", "T:", one);
    EXPECT_TRUE(App->Showed("Recode anyway?"));
    EXPECT_FALSE(App->Showed("All"));
    EXPECT_EQ(Drive.Read("doc/a.txt")->at(128), 'A');
}

// The question comes before the target is made, so No leaves the directory without even an empty
// file, and the progress box is gone as well.
TEST_F(GroupCommandsTest, CopyDecodeAnsweredNoCreatesNoTarget) {
    LoadResources();
    std::filesystem::create_directory(Drive.Host("out"));
    auto files = Files("");
    TargetCode = 4;
    App->Type("T:\\OUT");
    // The first Enter ends the line with the destination, the second accepts the codes.
    Keys({kbEnter, kbEnter});
    KeysWhenShown("Recode anyway?", {'n'});
    CopyDecode("T:", *files, 1);
    EXPECT_TRUE(App->Showed("1 character of T:\\B.TXT has no counterpart in Low."));
    EXPECT_FALSE(App->Showed("All"));
    EXPECT_TRUE(Drive.List("out").empty());
    EXPECT_EQ(StatusBox, nullptr);
}

// Index 3 with no tags picks D. The destination is typed in small letters but announced in
// capitals.
TEST_F(GroupCommandsTest, CopyDecodeCopiesTheFocusedFileIntoTheTypedDirectory) {
    LoadResources();
    std::filesystem::create_directory(Drive.Host("out"));
    auto files = Files("");
    TargetCode = 2;
    App->Type("t:\\out");
    Keys({kbEnter, kbEnter});
    CopyDecode("T:", *files, 3);
    EXPECT_EQ(Drive.List("out"), std::vector<std::string>{"d.txt"});
    EXPECT_EQ(Drive.Read("out/d.txt"), Flipped);
    // A copy takes over the time of its source, while a file recoded in place gets a new one.
    EXPECT_EQ(Drive.ModTime("out/d.txt"), OldTime);
    EXPECT_EQ(Drive.Read("d.txt"), Text);
    // Only the destination is announced, as nothing changed in the source directory.
    EXPECT_EQ(Probe->Dirs, std::vector<std::string>{"T:\\OUT"});
    EXPECT_EQ(CountLog("from " + Logged("d.txt") + " (Alternative)"), 1);
    EXPECT_TRUE(App->Showed("Copy File(s) with decoding"));
    EXPECT_EQ(StatusBox, nullptr);
}

TEST_F(GroupCommandsTest, CopiesIntoAnotherDirectoryKeepTheLongNames) {
    LoadResources();
    Drive.Write("a rather long file name.txt", Text);
    std::filesystem::create_directory(Drive.Host("out"));
    auto files = std::make_unique<TFileCollection>();
    TFileEntry* entry = Entry("ARATHE~1", ".TXT", 256, false);
    // The copy has to take this name; with the alias alone it would be called ARATHE~1.TXT.
    entry->SetLongName("a rather long file name.txt");
    files->Insert(entry);
    TargetCode = 2;
    App->Type("t:\\out");
    Keys({kbEnter, kbEnter});
    CopyDecode("T:", *files, 0);
    EXPECT_EQ(Drive.List("out"), std::vector<std::string>{"a rather long file name.txt"});
    EXPECT_EQ(Drive.Read("out/a rather long file name.txt"), Flipped);
}

// Looks at the progress box while the error message is open, which is possible only from the
// callback that runs when the message is shown.
TEST_F(GroupCommandsTest, AMissingDestinationAsksForWriteAccessWithTheProgressBoxOpen) {
    LoadResources();
    auto files = Files("");
    std::vector<std::int32_t> totals;
    App->Type("T:\\NODIR");
    Keys({kbEnter, kbEnter});
    KeysWhenShown("Unable to open for write access", {kbEsc}, [&totals] {
        // Without a box nothing is recorded, and the check for a non-empty list further down
        // reports it instead of a crash here.
        if (StatusBox == nullptr) return;
        StatusBox->ForEach([&totals](TView* v) {
            if (auto* bar = dynamic_cast<TProgressBar*>(v)) totals.push_back(bar->Total);
        });
    });
    CopyDecode("T:", *files, 1);
    EXPECT_TRUE(App->Showed("Unable to open for write access"));
    EXPECT_TRUE(App->Showed("T:\\NODIR\\B.TXT"));
    ASSERT_FALSE(totals.empty());
    // 256 is the size in B's entry, so the bar is set to the full amount before the target is
    // opened.
    EXPECT_EQ(totals.front(), 256);
    EXPECT_EQ(StatusBox, nullptr);
    // A missing destination is reported, not created.
    EXPECT_FALSE(std::filesystem::exists(Drive.Host("nodir")));
}

// "As is" copies the tagged B and C byte for byte although code 2 is proposed, and writes no log
// entry. The focused A is passed over, and the typed path may end in a backslash.
TEST_F(GroupCommandsTest, CopyDecodeAsIsCopiesUnchangedWithoutLogging) {
    LoadResources();
    std::filesystem::create_directory(Drive.Host("out"));
    auto files = Files("bc");
    TargetCode = 2;
    App->Type("T:\\OUT\\");
    Keys({kbEnter});
    AsIs();
    CopyDecode("T:", *files, 0);
    EXPECT_EQ(Drive.List("out"), (std::vector<std::string>{"b.txt", "c.txt"}));
    EXPECT_EQ(Drive.Read("out/b.txt"), Text);
    EXPECT_TRUE(LogLines().empty());
}

// Three ways to end before the codes are asked for: an empty line, Esc after typing, and the
// directory the files are already in.
TEST_F(GroupCommandsTest, CopyDecodeStopsOnAnEmptyLineOrTheSourceDirectory) {
    LoadResources();
    auto files = Files("a");
    Keys({kbEnter}); // an empty line
    CopyDecode("T:", *files, 0);
    App->Type("x");
    Keys({kbEsc});
    CopyDecode("T:", *files, 0);
    App->Type("T:\\");
    // The second Enter closes the message that refuses the destination.
    Keys({kbEnter, kbEnter});
    CopyDecode("T:", *files, 0);
    EXPECT_TRUE(App->Showed("Files cannot be copied to"));
    EXPECT_FALSE(App->Showed("Choose source code"));
    EXPECT_TRUE(Probe->Dirs.empty());
}

// Paths are resolved against the current directory T:\SUB: "T:" without a backslash means that
// directory, ".." leads to the root and "NEW" goes below it. The result is in capitals and ends in
// exactly one backslash, typed or not. OUT and NEW need not exist.
TEST_F(GroupCommandsTest, CopyDestinationIsAFullPathEndingInABackslash) {
    std::filesystem::create_directory(Drive.Host("sub"));
    ASSERT_EQ(dos::ChDir("T:\\SUB"), dos::deOk);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"T:", "T:\\SUB\\"}, {"t:\\out", "T:\\OUT\\"},  {"T:\\OUT\\", "T:\\OUT\\"},
        {"..", "T:\\"},      {"NEW", "T:\\SUB\\NEW\\"},
    };
    for (const auto& [typed, full] : cases)
        EXPECT_EQ(CopyDestination(typed), full) << typed;
}

// No entry is tagged, yet all four are copied: a drop takes the whole collection it is given.
TEST_F(GroupCommandsTest, DropCopyDecodeCopiesEveryEntryUnlessItIsTheSameDirectory) {
    std::filesystem::create_directory(Drive.Host("doc"));
    auto files = Files("");
    // The last pair differs only in case and must still count as the same directory.
    for (const auto& [dest, source] : std::vector<std::pair<std::string, std::string>>{
             {"T:", "T:"}, {"T:\\DOC", "T:\\DOC"}, {"t:\\doc", "T:\\DOC"}}) {
        App->Screens.clear();
        Keys({kbEnter});
        DropCopyDecode(dest, source, *files);
        EXPECT_TRUE(App->Showed("Files cannot be copied to")) << dest;
    }
    TargetCode = 2;
    Keys({kbEnter});
    DropCopyDecode("T:\\DOC", "T:", *files);
    EXPECT_EQ(Drive.List("doc"), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
    EXPECT_EQ(Drive.Read("doc/a.txt"), Flipped);
    EXPECT_TRUE(App->Showed("Current or selected files"));
    // One entry after four calls: the three refused drops announced nothing.
    EXPECT_EQ(Probe->Dirs, std::vector<std::string>{"T:\\DOC"});
}

// Two different files share one alias here. Looking for the target by alias would find the
// unrelated file and ask to replace it, or write into it; the copy has to go by the long name.
TEST_F(GroupCommandsTest, ACopyKeepsItsNameAndNeverWritesIntoAnotherFileOfTheSameAlias) {
    // In both directories the long name is LONGNA~1.TEX; README.TXT has no lower-case letter.
    Drive.Write("long name other.text", Text);
    Drive.Write("README.TXT", Text);
    Drive.Write("out/long name zzz unrelated.text", "unrelated");
    TFileCollection files;
    files.Insert(Entry("LONGNA~1", ".TEX", 256));
    files.Insert(Entry("README", ".TXT", 256));
    TargetCode = 2;
    Keys({kbEnter});
    DropCopyDecode("T:\\OUT", "T:", files);
    // README.TXT keeps its capitals, though a long name of this form looks just like a DOS name.
    EXPECT_EQ(Drive.List("out"), (std::vector<std::string>{"README.TXT", "long name other.text",
                                                           "long name zzz unrelated.text"}));
    EXPECT_EQ(Drive.Read("out/long name other.text"), Flipped);
    EXPECT_EQ(Drive.Read("out/README.TXT"), Flipped);
    EXPECT_EQ(Drive.Read("out/long name zzz unrelated.text"), "unrelated");
    EXPECT_FALSE(App->Showed("exists already"));
    // The log names the target by its long name, not by the alias.
    EXPECT_EQ(CountLog("to   " + Logged("out/long name other.text") + " (Two)"), 1);
}

TEST_F(GroupCommandsTest, AnExistingTargetIsReplacedOnlyWhenTheAnswerSaysSo) {
    // Replaced holds letters: "ac" means that a.txt and c.txt get the new text and the other two
    // keep "old".
    struct Case {
        std::vector<std::uint16_t> Answers; // the keys, one for each question
        std::string Replaced;               // the letters of the files replaced
        int Questions;
    };
    // In the last case a is refused, b is replaced and Esc at c ends the whole copy, so three
    // questions are asked and d never gets one.
    const std::vector<Case> cases = {
        {{'y', 'n', 'y', 'n'}, "ac", 4},
        {{'a'}, "abcd", 1},
        {{'n', 'y', kbEsc}, "b", 3}, // Esc is Cancel: c and d are not even read
    };
    for (const Case& c : cases) {
        for (const char* name : {"a", "b", "c", "d"})
            Drive.Write(std::string("out/") + name + ".txt", "old");
        App->Screens.clear();
        auto files = Files("abcd");
        TargetCode = 2;
        Keys({kbEnter});
        // The returned counter is read after the command and shows how many questions really came
        // up.
        const auto asked = KeysWhenShown("exists already", c.Answers);
        DropCopyDecode("T:\\OUT", "T:", *files);
        App->OnModal = nullptr;
        EXPECT_EQ(*asked, c.Questions) << c.Replaced;
        EXPECT_TRUE(App->Showed("T:\\OUT\\a.txt", "exists already. Replace it?"));
        for (const char* name : {"a", "b", "c", "d"}) {
            const bool replaced = c.Replaced.find(name[0]) != std::string::npos;
            EXPECT_EQ(Drive.Read(std::string("out/") + name + ".txt"), replaced ? Flipped : "old")
                << c.Replaced << " " << name;
        }
        EXPECT_EQ(Drive.List("out"),
                  (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "d.txt"}));
    }
}

// An entry carries the identity of the file that was listed. When the name leads to another file
// later, the entry is refused, in place as well as for a copy, and the rest of the group is still
// done.
TEST_F(GroupCommandsTest, AFileReplacedSinceItWasListedIsNeitherRecodedNorCopied) {
    Drive.MakeDir("out");
    for (const bool inPlace : {true, false}) {
        SCOPED_TRACE(inPlace ? "Alt+F4" : "drop");
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            Drive.Write(name, Text);
        // A and B tagged, as a list shows them with their identities.
        auto files = std::make_unique<TFileCollection>();
        for (const char* name : {"A", "B"}) {
            TFileEntry* e = Entry(name, ".TXT", 256, true);
            // Entries made by hand get their identity here, while b.txt is still the file that was
            // listed.
            ASSERT_EQ(dos::GetFileId(e->PathIn("T:"), e->Id), dos::deOk);
            files->Insert(e);
        }
        // Another program puts another file under the name B.TXT.
        Drive.Write("c.txt", "another file");
        // The rename puts a different file under the name; writing new text into b.txt could have
        // left the identity as it was.
        std::filesystem::rename(Drive.Host("c.txt"), Drive.Host("b.txt"));
        App->Screens.clear();
        Probe->Dirs.clear();
        TargetCode = 2;
        Keys({kbEnter});
        KeysWhenShown("File not found.", {kbEnter});
        if (inPlace)
            RecodeGroup("T:", *files, 0);
        else
            DropCopyDecode("T:\\OUT", "T:", *files);
        EXPECT_TRUE(App->Showed("T:\\B.TXT: File not found."));
        EXPECT_EQ(Drive.Read("b.txt"), "another file");
        // A follows the normal way: recoded where it stands, or copied to OUT.
        EXPECT_EQ(Drive.Read(inPlace ? "a.txt" : "out/a.txt"), Flipped);
        if (!inPlace) {
            EXPECT_FALSE(Drive.Exists("out/b.txt"));
        }
        // The list the files came from is read again.
        EXPECT_NE(std::find(Probe->Dirs.begin(), Probe->Dirs.end(), "T:"), Probe->Dirs.end());
    }
}

} // namespace
