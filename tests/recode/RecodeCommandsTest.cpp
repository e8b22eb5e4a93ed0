/*
 * Tests the code dialogs by themselves, then the commands that recode one file or show it decoded.
 * Queued keys choose the codes; a command works with them and leaves them in SourceCode,
 * TargetCode and TargetLineEnds, from which a later dialog takes its proposals, so tests set these
 * before a call and look at them after it. Viewing writes a numbered copy into the temporary
 * directory unless the file is in the pivot code already. The checks read the bytes, the log, the
 * recorded screens and the open viewer windows.
 */
#include "RecodeUiSupport.h"

#include "dos/HostCalls.h"
#include "fileops/TTextViewWindow.h"
#include "recode/RecodeFile.h"
#include "recode/TCodePairDialog.h"
#include "recode/TCodeRadioButtons.h"
#include "recode/TViewCodeDialog.h"
#include "tv/KeyCodes.h"

#include <algorithm>

namespace {

class CodeDialogTest : public rctest::RecodeUiTest {};

// The code lists from left to right.
std::vector<TCodeRadioButtons*> CodeLists(TDialog* d) {
    // Only code lists are collected. The row of line ends is a different kind of view and does not
    // count, so the pair dialog yields two lists.
    std::vector<TCodeRadioButtons*> lists;
    d->ForEach([&lists](TView* v) {
        if (auto* r = dynamic_cast<TCodeRadioButtons*>(v)) lists.push_back(r);
    });
    // Sorted by column, so that index 0 is the source and 1 the target in whatever order ForEach
    // visits the views.
    std::sort(lists.begin(), lists.end(),
              [](TView* a, TView* b) { return a->Origin.X < b->Origin.X; });
    return lists;
}

// The sizes follow from the number of codes: four and UTF-8 make five rows for the target, and
// Auto adds a sixth to the source lists.
TEST_F(CodeDialogTest, SizedForTheCodesWithUtf8LastAndTheSourceListFocused) {
    ASSERT_EQ(CodeCount, 4);
    ASSERT_EQ(LastCode(), TestUtf8Code);
    auto* pair = new TCodePairDialog("Title", "Sub");
    auto* view = new TViewCodeDialog("Sub");
    // The source lists have Auto above the codes; the Preview button widens both dialogs.
    EXPECT_EQ(pair->Size, TPoint(67, 18));
    EXPECT_EQ(view->Size, TPoint(52, 15));
    const auto pairLists = CodeLists(pair);
    ASSERT_EQ(pairLists.size(), 2u);
    ASSERT_EQ(CodeLists(view).size(), 1u);
    EXPECT_EQ(pairLists[0]->Size, TPoint(20, 6));
    EXPECT_EQ(pairLists[1]->Origin, TPoint(30, 5));
    EXPECT_EQ(pairLists[1]->Size, TPoint(20, 5));
    EXPECT_EQ(CodeLists(view)[0]->Size, TPoint(25, 6));
    // The tildes enclose the hot key. For UTF-8 it is the 8, which other tests type to choose it.
    const std::vector<std::string> items = {"~A~lternative", "~T~wo", "~T~hree", "~L~ow",
                                            "UTF-~8~"};
    std::vector<std::string> sources = items;
    sources.insert(sources.begin(), "Au~t~o");
    EXPECT_EQ(pairLists[0]->Strings, sources);
    EXPECT_EQ(pairLists[1]->Strings, items);
    EXPECT_EQ(CodeLists(view)[0]->Strings, sources);
    EXPECT_EQ(pair->Current, pairLists[0]);
    EXPECT_EQ(view->Current, CodeLists(view)[0]);
    // An empty name gives an empty text, not a pair of tildes around nothing.
    EXPECT_EQ(CodeItemText(""), "");
    // This dialog is never run, so the test deletes it itself; the other one is handed to
    // ExecuteDialog below.
    delete view;

    // The line ends stand in one row below the lists, and the buttons below them.
    TCodePairData data{4, 0, 0};
    // Esc is queued beforehand: the dialog draws itself, closes at once and leaves its picture in
    // Screens.
    App->Queue(kbEsc);
    App->ExecuteDialog(pair, &data);
    ASSERT_FALSE(App->Screens.empty());
    const std::vector<std::string> rows = RecordingApp::RowsOf(App->Screens.back());
    // Gives the first row that contains the text, or -1. The distances below start from the UTF-8
    // row, which is therefore checked for being found.
    const auto rowWith = [&rows](const std::string& text) {
        for (std::size_t y = 0; y < rows.size(); ++y)
            if (rows[y].find(text) != std::string::npos) return static_cast<int>(y);
        return -1;
    };
    // Byte 7 is the mark of the chosen button. Item 4 of the source is UTF-8, the last row of the
    // lists; from there the heading stands 2 rows down, the line ends 3 and the buttons 5.
    const int utf8 = rowWith("(\x07) UTF-8");
    const int ends = rowWith("(\x07) As they are  ( ) DOS (CR LF)  ( ) Unix (LF)");
    ASSERT_GE(utf8, 0);
    EXPECT_EQ(rowWith("Line ends"), utf8 + 2);
    EXPECT_EQ(ends, utf8 + 3);
    EXPECT_EQ(rowWith(" OK "), ends + 2);
    EXPECT_EQ(rowWith(" Preview "), ends + 2);
}

TEST_F(CodeDialogTest, EnterTakesTheMarkedCodesEscCancelsAsIsAnswersYes) {
    // One run of the pair dialog: the keys, then the typed text in which \t and \r stand for Tab
    // and Enter, and the command and data expected at the end.
    struct Case {
        std::vector<std::uint16_t> Keys;
        std::string Typed; // after the keys
        std::uint16_t Command;
        TCodePairData Data;
    };
    // The data count from 0: codes by their place in the list without Auto, line ends as 0 for as
    // they are, 1 for DOS and 2 for Unix. In the second case Down moves the source from 1 to 2,
    // Tab changes lists, and Down moves the target from 2 to 3. After Esc the moved mark is
    // forgotten and the data stay 1, 2, 0.
    const std::vector<Case> cases = {
        {{kbEnter}, "", cmOK, {1, 2, 0}},
        {{kbDown, kbTab, kbDown, kbEnter}, "", cmOK, {2, 3, 0}},
        {{kbDown, kbEsc}, "", cmCancel, {1, 2, 0}},
        {{kbTab, kbTab, kbTab, kbTab, kbSpace}, "", cmYes, {1, 2, 0}},
        // UTF-8 by its hot key in either list.
        {{}, "8\t8\r", cmOK, {4, 4, 0}},
        // The line ends by their hot keys, once the focus is on them.
        {{kbTab, kbTab}, "x\r", cmOK, {1, 2, 2}},
        {{kbTab, kbTab}, "s\r", cmOK, {1, 2, 1}},
        {{kbTab, kbTab, kbRight, kbEnter}, "", cmOK, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        for (std::uint16_t k : c.Keys)
            App->Queue(k);
        for (char ch : c.Typed)
            App->Queue(ch == '\t' ? kbTab : ch == '\r' ? kbEnter : static_cast<std::uint8_t>(ch));
        // Fresh data for each case, as an accepted dialog writes its choice into them.
        TCodePairData data{1, 2, 0};
        EXPECT_EQ(App->ExecuteDialog(new TCodePairDialog("T", "S"), &data), c.Command) << c.Typed;
        EXPECT_EQ(data.Source, c.Data.Source) << c.Typed;
        EXPECT_EQ(data.Target, c.Data.Target) << c.Typed;
        EXPECT_EQ(data.Ends, c.Data.Ends) << c.Typed;
    }
    App->Queue(kbEnter);
    TViewCodeData one{3};
    EXPECT_EQ(App->ExecuteDialog(new TViewCodeDialog("S"), &one), cmOK);
    EXPECT_EQ(one.Source, 3);
    App->Type("8");
    App->Queue(kbEnter);
    EXPECT_EQ(App->ExecuteDialog(new TViewCodeDialog("S"), &one), cmOK);
    // The data count from 0 and the code numbers from 1, hence the difference of one.
    EXPECT_EQ(one.Source, TestUtf8Code - 1);
    // Code and dialog item must convert there and back to the same line ends. An item that does
    // not exist, such as 7, counts as leaving them as they are.
    EXPECT_EQ(LineEndsOfItem(LineEndsItem(LineEnds::Unix)), LineEnds::Unix);
    EXPECT_EQ(LineEndsOfItem(LineEndsItem(LineEnds::Dos)), LineEnds::Dos);
    EXPECT_EQ(LineEndsOfItem(7), LineEnds::AsTheyAre);
}

class RecodeCurrentFileTest : public rctest::RecodeUiTest {};

// Two files in two directories: the first is really recoded, the second is given the same code on
// both sides, which ends in a message and leaves its bytes alone.
TEST_F(RecodeCurrentFileTest, RecodesInPlaceLogsAndTellsTheDirectory) {
    const std::string text = AllBytes();
    Drive.Write("a.txt", text);
    Drive.Write("doc/b.txt", text);
    TargetCode = 2;
    Keys({kbEnter});
    RecodeCurrentFile("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("a.txt"), Mapped(text, TestFlip));
    Keys({kbDown, kbEnter, kbEnter}); // Two to Two, then the message
    RecodeCurrentFile("T:\\DOC\\B.TXT");
    EXPECT_EQ(Drive.Read("doc/b.txt"), text);
    EXPECT_EQ(SourceCode, 2);
    EXPECT_EQ(TargetCode, 2);
    // The second directory is announced too, although its file did not change.
    EXPECT_EQ(Probe->Dirs, (std::vector<std::string>{"T:", "T:\\DOC"}));
    // Recoding one file in place logs its name once and both codes on one line, unlike the from
    // and to lines of a group. An empty line ends each entry.
    const std::vector<std::string> log = {
        "Change code of " + Logged("a.txt"),
        "from (Alternative) to (Two)",
        "Complete",
        "",
        "Change code of " + Logged("doc/b.txt"),
        "from (Two) to (Two)",
        "", // same codes: no result
    };
    EXPECT_EQ(LogLines(), log);
    EXPECT_TRUE(App->Showed("You have choosen the same codes !"));
    EXPECT_EQ(Drive.List(), (std::vector<std::string>{"a.txt", "data", "doc", "rux.log"}));
}

// Down has moved the source to Two before Esc, yet SourceCode stays 1: the choice is taken over
// only when the dialog is accepted.
TEST_F(RecodeCurrentFileTest, CancelChangesNothing) {
    Drive.Write("a.txt", "\x80");
    TargetCode = 3;
    Keys({kbDown, kbEsc});
    RecodeCurrentFile("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("a.txt"), "\x80");
    EXPECT_EQ(SourceCode, 1);
    EXPECT_EQ(TargetCode, 3);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_TRUE(Probe->Dirs.empty());
}

// "Low" has no counterpart for byte 128 of the pivot code: it becomes "A" and counts as lost.
TEST_F(RecodeCurrentFileTest, ALossyRecodingAsksFirstNoKeepsTheFileYesWritesItBothAreLogged) {
    // Byte 0x80 occurs twice and is lost each time, while 0x81 has a counterpart. That makes the
    // count 2 and the message plural.
    const std::string text = "\x80\x80x\r\n\x81";
    Drive.Write("a.txt", text);
    Drive.SetModTime("a.txt", 830000000);
    TargetCode = 4;
    Keys({kbEnter, kbEsc}); // the codes, then No
    RecodeCurrentFile("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("a.txt"), text);
    // The old time shows that the file was left alone, not written again with the same bytes.
    EXPECT_EQ(Drive.ModTime("a.txt"), 830000000);
    EXPECT_EQ(Drive.List(), (std::vector<std::string>{"a.txt", "data", "rux.log"}));
    EXPECT_TRUE(
        App->Showed("2 characters of T:\\A.TXT have no counterpart in Low.", "Recode anyway?"));
    EXPECT_TRUE(App->Showed("Yes", "No"));
    // With a single file there is no rest of a group to answer for.
    EXPECT_FALSE(App->Showed("All"));
    EXPECT_FALSE(App->Showed("Error"));

    // The screens of the first run hold the same question and would satisfy the check below by
    // themselves.
    App->Screens.clear();
    Keys({kbEnter, kbEnter}); // the codes, then Yes
    RecodeCurrentFile("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("a.txt"), "AAx\r\n\x81");
    EXPECT_TRUE(App->Showed("Recode anyway?"));

    // A recoding that loses nothing asks nothing.
    App->Screens.clear();
    Drive.Write("b.txt", "\x81");
    Keys({kbEnter});
    RecodeCurrentFile("T:\\B.TXT");
    EXPECT_EQ(Drive.Read("b.txt"), "\x81");
    EXPECT_FALSE(App->Showed("Recode anyway?"));

    // The loss is logged before the result, under No as well as under Yes; b.txt loses nothing and
    // has no such line.
    const std::vector<std::string> log = {
        "Change code of " + Logged("a.txt"),
        "from (Alternative) to (Low)",
        "2 characters have no counterpart in Low",
        "Cancelled",
        "",
        "Change code of " + Logged("a.txt"),
        "from (Alternative) to (Low)",
        "2 characters have no counterpart in Low",
        "Complete",
        "",
        "Change code of " + Logged("b.txt"),
        "from (Alternative) to (Low)",
        "Complete",
        "",
    };
    EXPECT_EQ(LogLines(), log);
    // Three calls, three announcements, the one answered No included.
    EXPECT_EQ(Probe->Dirs, (std::vector<std::string>{"T:", "T:", "T:"}));
}

TEST_F(RecodeCurrentFileTest, LineEndsFromTheDialogAreWrittenAndProposedAgain) {
    // Mixed line ends in plain ASCII: the code makes no difference to these bytes, so whatever
    // changes comes from the line ends.
    Drive.Write("a.txt", "one\r\ntwo\nthree\r\n");
    TargetCode = TestUtf8Code;
    // Two Tabs pass both code lists. The hot key "x" for Unix works only with the focus on the
    // line ends.
    Keys({kbTab, kbTab});
    App->Type("x");
    Keys({kbEnter});
    RecodeCurrentFile("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("a.txt"), "one\ntwo\nthree\n");
    EXPECT_EQ(TargetLineEnds, LineEnds::Unix);

    // The next dialog opens on Unix; Left moves to DOS.
    SourceCode = TestUtf8Code;
    TargetCode = 1;
    // Left reaches DOS only from Unix, so this also proves that the last choice is proposed again;
    // starting from "As they are" it would not lead there.
    Keys({kbTab, kbTab, kbLeft, kbEnter});
    RecodeCurrentFile("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("a.txt"), "one\r\ntwo\r\nthree\r\n");
    EXPECT_EQ(TargetLineEnds, LineEnds::Dos);
}

class ViewDecodedTest : public rctest::RecodeUiTest {
protected:
    // Collects the text viewers on the desktop; a decoded view that failed must not have added
    // one.
    std::vector<TTextViewWindow*> Viewers() {
        std::vector<TTextViewWindow*> windows;
        TProgram::DeskTop->ForEach([&windows](TView* v) {
            if (auto* w = dynamic_cast<TTextViewWindow*>(v)) windows.push_back(w);
        });
        return windows;
    }
    // The variable has to be set before InitTempDir, which takes the directory over for the
    // commands that follow.
    void UseTemp(const std::string& dir) {
        setenv("TEMP", dir.c_str(), 1);
        InitTempDir();
    }
};

// The pivot code needs no decoding, so the viewer opens the file itself: no number is used up, no
// temporary file noted and nothing logged. The title shows the name as it is on disk, not as it
// was passed.
TEST_F(ViewDecodedTest, APivotCodeFileIsShownItselfWithoutCopyOrLog) {
    Drive.Write("a.txt", "plain");
    Keys({kbEnter});
    ViewDecoded("T:\\A.TXT");
    ASSERT_EQ(Viewers().size(), 1u);
    EXPECT_EQ(Viewers()[0]->Title, "T:\\a.txt (Alternative)");
    EXPECT_FALSE(TempFilesMade);
    EXPECT_EQ(TempCounter, 0);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Drive.List(), (std::vector<std::string>{"a.txt", "data", "rux.log"}));
}

TEST_F(ViewDecodedTest, EachDecodedCopyGetsTheNextNumberInTemp) {
    const std::string text = AllBytes();
    Drive.Write("a.txt", text);
    std::filesystem::create_directory(Drive.Host("tmp"));
    UseTemp("T:\\TMP");
    // Two is set as the last code, but the code found in the file goes first: from Alternative one
    // Down leads to Two, whereas from Two it would lead to Three.
    SourceCode = 2;
    for (int i = 1; i <= 3; ++i) {
        // The code found in the file is proposed; one below it is Two. Then the proposed name.
        Keys({kbDown, kbEnter, kbEnter});
        ViewDecoded("T:\\A.TXT");
        EXPECT_EQ(Drive.Read("tmp/rux" + std::to_string(i) + ".tmp"), Mapped(text, TestFlip));
    }
    EXPECT_EQ(Drive.List("tmp"), (std::vector<std::string>{"rux1.tmp", "rux2.tmp", "rux3.tmp"}));
    EXPECT_EQ(Drive.Read("a.txt"), text);
    EXPECT_TRUE(TempFilesMade);
    ASSERT_EQ(Viewers().size(), 3u);
    // The title names the source file and the code it was read in, not the temporary copy.
    EXPECT_EQ(Viewers()[0]->Title, "T:\\a.txt (Two)");
    const std::vector<std::string> first = {"Translate", "from " + Logged("a.txt") + " (Two)",
                                            "to   " + Logged("tmp/rux1.tmp") + " (Alternative)",
                                            "Complete", ""};
    const std::vector<std::string> log = LogLines();
    // Three runs of five lines each. Index 12 is the third line of the third run, its target.
    ASSERT_EQ(log.size(), 15u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), first);
    EXPECT_EQ(log[12], "to   " + Logged("tmp/rux3.tmp") + " (Alternative)");
    std::string dir;
    ASSERT_EQ(dos::GetDir('T', dir), dos::deOk);
    // The temporary directory has become the current directory of its drive.
    EXPECT_EQ(dir, "T:\\TMP");
}

TEST_F(ViewDecodedTest, AUtf8FileIsDecodedIntoThePivotCodeAndItsLossesLogged) {
    // U+041F is byte 0x9F of the tests' pivot code; U+00E9 has no counterpart there.
    Drive.Write("u.txt", Utf8Of(0x41F) + "x" + Utf8Of(0xE9));
    // "8" picks UTF-8, the first Enter accepts it, and the second accepts the proposed name of the
    // copy.
    App->Type("8");
    Keys({kbEnter, kbEnter});
    ViewDecoded("T:\\U.TXT");
    // The first letter becomes its single byte, "x" stays, and the character without a counterpart
    // turns into "?".
    EXPECT_EQ(Drive.Read("rux1.tmp"), "\x9Fx?");
    ASSERT_EQ(Viewers().size(), 1u);
    EXPECT_EQ(Viewers()[0]->Title, "T:\\u.txt (UTF-8)");
    EXPECT_EQ(SourceCode, TestUtf8Code);
    // Viewing never touches the source, so the loss is logged without asking, whereas recoding in
    // place would ask first.
    EXPECT_FALSE(App->Showed("Recode anyway?"));
    const std::vector<std::string> log = {"Translate",
                                          "from " + Logged("u.txt") + " (UTF-8)",
                                          "to   " + Logged("rux1.tmp") + " (Alternative)",
                                          "1 character has no counterpart in Alternative",
                                          "Complete",
                                          ""};
    EXPECT_EQ(LogLines(), log);
}

// A file whose code detection cannot tell (here: ASCII) gets the last code chosen.
TEST_F(ViewDecodedTest, ACodeChosenForRecodingIsProposedForViewingAFileOfNoClearCode) {
    Drive.Write("a.txt", "abc");
    // Two steps down from Alternative lead to Three, which recoding leaves behind as the last
    // source code.
    Keys({kbDown, kbDown, kbEnter}); // source Three
    RecodeCurrentFile("T:\\A.TXT");
    Keys({kbEnter, kbEnter});
    ViewDecoded("T:\\A.TXT");
    ASSERT_EQ(Viewers().size(), 1u);
    EXPECT_EQ(Viewers()[0]->Title, "T:\\a.txt (Three)");
    // A copy was made, so the file was treated as Three and not as the pivot code, which would
    // have been shown directly.
    EXPECT_TRUE(Drive.Read("rux1.tmp"));
}

TEST_F(ViewDecodedTest, AMissingTempDirectoryOrTheFileItselfAsTargetEndsWithAMessage) {
    Drive.Write("a.txt", "\x80");
    UseTemp("T:\\NOWHERE");
    // The third Enter closes the message about the directory.
    Keys({kbDown, kbEnter, kbEnter}); // Two, below the code found
    ViewDecoded("T:\\A.TXT");
    EXPECT_TRUE(App->Showed("Cannot enter the directory"));

    UseTemp("T:");
    Keys({kbDown, kbEnter});
    // Typed in place of the proposed name. With T: as the temporary directory it denotes the
    // source, which would be overwritten while being read.
    App->Type("A.TXT");
    Keys({kbEnter, kbEnter});
    ViewDecoded("T:\\A.TXT");
    EXPECT_TRUE(App->Showed("The decoded copy cannot"));
    EXPECT_EQ(Drive.Read("a.txt"), "\x80");
    EXPECT_TRUE(Viewers().empty());
    // Both attempts end before any entry is begun.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(ViewDecodedTest, ACopyIsNoMoreOpenThanItsSourceAndTakesAFreeName) {
    Drive.Write("a.txt", "\x80");
    // Only the owner may read the source. A copy with wider permissions in a shared temporary
    // directory would show its text to others.
    ASSERT_EQ(chmod(Drive.Host("a.txt").c_str(), 0600), 0);
    // The first number is taken by a file this run did not make, so the copy has to move on to
    // rux2.tmp and leave that one as it is.
    Drive.Write("tmp/rux1.tmp", "another run's copy");
    UseTemp("T:\\TMP");
    Keys({kbDown, kbEnter, kbEnter}); // Two, below the code found
    ViewDecoded("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("tmp/rux1.tmp"), "another run's copy");
    EXPECT_EQ(Drive.Read("tmp/rux2.tmp"), "\x81");
    struct stat st {};
    ASSERT_EQ(stat(Drive.Host("tmp/rux2.tmp").c_str(), &st), 0);
    // The mask drops the bits for the kind of file and keeps the nine permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(Viewers().size(), 1u);
}

TEST_F(ViewDecodedTest, ACopyWrittenShortIsNeitherKeptNorShown) {
    // Three blocks long, so that one block is not yet the whole copy.
    Drive.Write("a.txt", std::string(3 * RecodeBlockSize, '\x80'));
    Keys({kbDown, kbEnter, kbEnter, kbEnter}); // Two, the name, the error box
    // Makes the second write fail as a full disk would. The failure is removed after the command,
    // before the results are read.
    dos::host::FailCall(dos::host::Call::Write, 2, ENOSPC);
    ViewDecoded("T:\\A.TXT");
    dos::host::ClearFailures();
    EXPECT_TRUE(App->Showed("Error writing decoded file"));
    EXPECT_TRUE(App->Showed("disk full?"));
    // An incomplete copy is deleted, since a viewer would show it as if it were the whole text.
    EXPECT_FALSE(Drive.Read("rux1.tmp"));
    EXPECT_TRUE(Viewers().empty());
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 5u);
    // The error stands where "Complete" would be, after the heading and the lines with source and
    // target, and the closing empty line still follows.
    EXPECT_EQ(log[3], "Error writing target file");
}

// An empty text stands for success alone, so every other result must have words to show.
TEST(RecodeResultTextTest, EveryResultHasAMessage) {
    EXPECT_EQ(RecodeResultText(rfDone), "");
    EXPECT_EQ(RecodeResultText(rfShortWrite), "Error writing decoded file");
    // Runs over the results by number, from rfSameCode to rfSourceChanged. They have to stay
    // consecutive, and a result added after the last one is tested only if this bound moves with
    // it.
    for (std::uint8_t r = rfSameCode; r <= rfSourceChanged; ++r)
        EXPECT_FALSE(RecodeResultText(r).empty()) << int(r);
}

} // namespace
