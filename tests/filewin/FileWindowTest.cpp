/*
 * Drives file windows on the mapped drive T: with commands and keys, then checks their panes,
 * titles, screen rows and place on the desktop. Tests usually put files on the drive, open a
 * window with OpenT and move to the list with SelectList, because the file commands are taken only
 * while the list is the current pane and has an entry. A directory is read in idle passes, so a
 * test that moves in the tree or changes the disk calls ReadAll before it looks at the list again.
 * The application keeps the screens its boxes showed, and the answers to a box are queued before
 * the command that opens it.
 */
#include "FileWinTestSupport.h"

#include "fileops/TTextLines.h"
#include "fileops/TTextViewWindow.h"
#include "fileops/TTextViewer.h"

#include "filewin/TTagTotalsPane.h"
#include "filewin/TTotalsPane.h"
#include "filewin/protocol/NotifyDirChanged.h"
#include "tv/Commands.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TScrollBar.h"

#include <algorithm>
#include <filesystem>

using fwtest::FileWinTest;

namespace {

// The comparison adds 1 for a file window and 0 for anything else the desktop holds, such as a
// viewer or a plain window.
int CountFileWindows() {
    int n = 0;
    TProgram::DeskTop->ForEach([&](TView* v) { n += dynamic_cast<TFileWindow*>(v) != nullptr; });
    return n;
}

// The name alone does not identify a listed file: when the file under it has changed, each of
// these commands has to stop with an error box.
TEST_F(FileWinTest, ACurrentFileReplacedSinceItWasListedIsNotViewedOrRecoded) {
    for (const std::uint16_t command : {cmViewText, cmViewHex, cmViewDecoded, cmRecodeFile}) {
        SCOPED_TRACE(command);
        // Both files are written again in each round, because the rename below uses up b.txt and
        // the round ends by removing a.txt.
        Drive.Write("a.txt", "listed");
        Drive.Write("b.txt", "other");
        TFileWindow* w = OpenT();
        SelectList(w);
        ASSERT_EQ(Names(w->FileList), (std::vector<std::string>{"A.TXT", "B.TXT"}));
        // Another program puts another file under the name the list shows.
        std::filesystem::rename(Drive.Host("b.txt"), Drive.Host("a.txt"));
        // Screens from an earlier round would satisfy Showed as well, so they are dropped before
        // the command is sent.
        App->Screens.clear();
        App->AnswerBoxes(1);
        // True says that the window took the command, even though it ended in an error box.
        EXPECT_TRUE(tvtest::SendCommand(w, command));
        EXPECT_TRUE(App->Showed("Error 2 accessing T:\\A.TXT"));
        EXPECT_EQ(App->WindowCount(), 1) << "no viewer and no code dialog";
        // The replacing file still has its own text, so the recode command wrote nothing to it.
        EXPECT_EQ(Drive.Read("a.txt"), "other");
        // The list is read again and shows what is there now.
        ReadAll();
        EXPECT_EQ(Names(w->FileList), std::vector<std::string>{"A.TXT"});
        // The count of one window holds in the next round only if this round's window is gone.
        w->Close();
        std::filesystem::remove(Drive.Host("a.txt"));
    }
}

} // namespace

TEST_F(FileWinTest, OpensOnTheDriveRootWithTheDesignLayout) {
    MakeDir("DOS");
    MakeFile("README.TXT", 10);
    TFileWindow* w = OpenT();
    ASSERT_NE(w, nullptr);
    // Right and bottom edges are exclusive: the window is 77 - 2 = 75 columns wide and 17 - 1 = 16
    // rows high.
    EXPECT_EQ(w->GetBounds(), TRect(2, 1, 77, 17));
    // The tree ends before column 24 and the list starts at 25, so one column stays free between
    // the panes.
    EXPECT_EQ(w->Tree->GetBounds(), TRect(1, 1, 24, 15));
    EXPECT_EQ(w->FileList->GetBounds(), TRect(25, 1, 74, 12));
    EXPECT_EQ(w->Tree->GrowMode, gfGrowHiY);
    EXPECT_NE(w->Tree->Options & (ofFirstClick | ofFramed), 0);
    EXPECT_NE(w->Options & ofTileable, 0);
    EXPECT_EQ(w->Number, wnNoNumber);
    // The tree is the selected pane, and the wait box is gone again.
    EXPECT_EQ(w->Current, w->Tree);
    EXPECT_EQ(tvtest::FirstView<TDialog>(TProgram::DeskTop), nullptr);
    EXPECT_EQ(w->FileList->Dir.str(), "T:");
    EXPECT_EQ(w->GetTitle(0), "T:\\*.*");
    // Screen rows run one ahead of desktop rows: the window's top is desktop row 1 and its title
    // is found in row 2.
    EXPECT_NE(App->Row(2).find(" T:\\*.* "), std::string::npos) << App->Row(2);
    EXPECT_NE(App->Row(15).find("10 bytes in 1 files"), std::string::npos) << App->Row(15);
    // The tagged totals use the last row inside the frame, window row 14, which is screen row 1 +
    // 1 + 14 = 16.
    EXPECT_NE(App->Row(16).find("0 bytes in 0 tagged files"), std::string::npos) << App->Row(16);
}

TEST_F(FileWinTest, TitleFollowsTheTreeAndTheMask) {
    MakeDir("DOS");
    TFileWindow* w = OpenT();
    App->Press(kbDown);
    // The key only moves the tree; the list holds the new directory's files after the idle passes
    // have read them.
    ReadAll();
    EXPECT_EQ(w->FileList->Dir.str(), "T:\\DOS");
    EXPECT_EQ(w->GetTitle(0), "T:\\DOS\\*.*");
    EXPECT_NE(App->Row(2).find("T:\\DOS\\*.*"), std::string::npos) << App->Row(2);
    // GetTitle puts the text together from the mask at the time of the call, so a changed mask
    // shows at once, with no new read.
    DisplayPrefs.Mask = "*.TXT";
    EXPECT_EQ(w->GetTitle(0), "T:\\DOS\\*.TXT");
}

// A new window takes its size from the file window in front and its origin one cell right and down
// from it: (2, 1) leads to (3, 2) and then to (4, 3).
TEST_F(FileWinTest, NewWindowsFollowTheFrontmostOne) {
    TFileWindow* first = OpenT();
    TFileWindow* second = OpenT();
    EXPECT_EQ(second->GetBounds(), TRect(3, 2, 78, 18));
    // Only the second window gets this size, so a third one of 60 by 12 must have copied the
    // frontmost window and not the first.
    second->GrowTo(60, 12);
    TFileWindow* third = OpenT();
    EXPECT_EQ(third->Origin, TPoint(4, 3));
    EXPECT_EQ(third->Size, TPoint(60, 12));
    // Message returns the view that took the broadcast, which here has to be the file window in
    // front.
    EXPECT_EQ(Message(TProgram::DeskTop, evBroadcast, cmFindFileWindow, nullptr), third);
    (void)first;
}

TEST_F(FileWinTest, KeepsItsMinimumWidthAndStretchesTheListSide) {
    TFileWindow* w = OpenT();
    TPoint min, max;
    w->SizeLimits(min, max);
    EXPECT_EQ(min.X, TFileWindow::MinWidth);
    // From 75 by 16 to 80 by 20, the tree keeps its 23 columns and gains the 4 rows, 14 to 18. The
    // list takes all 5 new columns, its right edge going from 74 to 79, and its bottom edge goes
    // from 12 to 16.
    w->GrowTo(80, 20);
    EXPECT_EQ(w->Tree->Size, TPoint(23, 18));
    EXPECT_EQ(w->FileList->GetBounds(), TRect(25, 1, 79, 16));
    auto* tagged = tvtest::FirstView<TTagTotalsPane>(w);
    ASSERT_NE(tagged, nullptr);
    // The pane stays on the last row inside the frame, 20 - 2 = 18, and its right edge follows the
    // list's.
    EXPECT_EQ(tagged->GetBounds(), TRect(27, 18, 79, 19));
}

TEST_F(FileWinTest, RefusedUnderLowMemoryLeavesNothingBehind) {
    // The application is started before the heap limit is lowered, so that only the window has to
    // do without memory.
    Start();
    ::setenv("RUX_HEAP_BYTES", "1000", 1);
    dos::BudgetReset();
    // A refusal is a null result and one out-of-memory call to the application, not an exception.
    EXPECT_EQ(OpenFileWindow('T'), nullptr);
    EXPECT_EQ(App->OutOfMemoryCalls, 1);
    // Neither a half-built window nor the wait box may stay on the desktop after the refusal.
    EXPECT_EQ(TProgram::DeskTop->Current, nullptr);
    EXPECT_EQ(CountFileWindows(), 0);
    EXPECT_EQ(tvtest::FirstView<TDialog>(TProgram::DeskTop), nullptr);
}

TEST_F(FileWinTest, AnswersTheApplicationsQuestionsAboutTheCurrentFile) {
    MakeDir("EMPTY");
    MakeFile("A.TXT", 1);
    Start();
    // With no file window open nothing takes the broadcast, and Message gives null.
    EXPECT_EQ(Message(TProgram::DeskTop, evBroadcast, cmFindFileWindow, nullptr), nullptr);
    TFileWindow* w = OpenT();
    // The window says yes by taking the broadcast, so Message returns the window itself; any other
    // result counts as no.
    auto hasCurrent = [&] { return Message(w, evBroadcast, cmHasCurrentFile, nullptr) == w; };
    EXPECT_FALSE(hasCurrent()) << "tree selected";
    SelectList(w);
    EXPECT_TRUE(hasCurrent());
    EXPECT_EQ(w->CurrentFilePath(), "T:\\A.TXT");
    // Down moves within the selected pane, so the tree has to be selected again before another
    // directory can be reached.
    App->Press(kbShiftTab);
    App->Press(kbDown); // EMPTY
    ReadAll();
    SelectList(w);
    EXPECT_FALSE(hasCurrent()) << "empty list";
    EXPECT_EQ(w->CurrentFilePath(), "");
}

TEST_F(FileWinTest, FileCommandsNeedTheListAndAnEntry) {
    MakeFile("README.TXT", 5);
    TFileWindow* w = OpenT();
    auto send = [&](std::uint16_t command) { return tvtest::SendCommand(w, command); };
    // False says that the window left the command alone, so that another view may still handle it.
    EXPECT_FALSE(send(cmViewText)) << "tree selected";
    SelectList(w);
    EXPECT_FALSE(send(cmSearch)) << "not a file command: left to others";
    EXPECT_TRUE(send(cmViewText));
    // A viewer opens in front and so becomes the desktop's current view. The second cast makes
    // sure that it is not one more file window.
    TWindow* viewer = dynamic_cast<TWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(dynamic_cast<TFileWindow*>(viewer), nullptr);
    EXPECT_NE(viewer->GetTitle(80).find("T:\\README.TXT"), std::string::npos)
        << viewer->GetTitle(80);
}

// Whether a text is decoded depends on its bytes: valid UTF-8 is converted to the screen's code
// page, anything else is shown byte for byte.
TEST_F(FileWinTest, ViewAsTextShowsAUtf8TextInTheScreensCharactersAndOtherFilesAsStored) {
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "Ж";
    // CF opens a two-byte UTF-8 sequence, but the F0 after it is no continuation byte, so the text
    // cannot be UTF-8.
    Drive.Write("a.txt", "\xCF\xF0\xE8\r\n"); // Windows-1251: no UTF-8
    Drive.Write("b.txt", "Привет\r\n" + wide + "\r\n");
    TFileWindow* w = OpenT();
    SelectList(w);
    ASSERT_EQ(Names(w->FileList), (std::vector<std::string>{"A.TXT", "B.TXT"}));
    // Gives null when the window in front is not a text view, so callers have to assert the result
    // before they use it.
    const auto view = [&]() -> TTextViewer* {
        EXPECT_TRUE(tvtest::SendCommand(w, cmViewText));
        auto* window = dynamic_cast<TTextViewWindow*>(TProgram::DeskTop->Current);
        return window != nullptr ? window->Viewer() : nullptr;
    };
    TTextViewer* stored = view();
    ASSERT_NE(stored, nullptr);
    EXPECT_FALSE(stored->Decoded);
    ASSERT_NE(stored->Lines->LineAt(0), nullptr);
    EXPECT_EQ(*stored->Lines->LineAt(0), "\xCF\xF0\xE8");
    // The viewer's owner is its window. Closing that brings the file window back to the front,
    // where the next key must arrive.
    static_cast<TWindow*>(stored->Owner)->Close();

    App->Press(kbDown);
    TTextViewer* decoded = view();
    ASSERT_NE(decoded, nullptr);
    EXPECT_TRUE(decoded->Decoded);
    ASSERT_EQ(decoded->Lines->GetCount(), 2);
    // Code page 866: П р и в е т, and 200 letters Ж on one line, not 255 bytes of their UTF-8.
    EXPECT_EQ(*decoded->Lines->LineAt(0), "\x8F\xE0\xA8\xA2\xA5\xE2");
    EXPECT_EQ(*decoded->Lines->LineAt(1), std::string(200, '\x86'));
    // The width counts characters after decoding: 200, although the line takes 400 bytes in the
    // file.
    EXPECT_EQ(decoded->Limit.X, 200);
}

TEST_F(FileWinTest, PathsUpTo79CharactersGoToTheCommandsAndLongerOnesAreRefused) {
    // T: and eight directories of eight letters: 74 characters before the file's backslash.
    const std::string dir = DeepPath(8);
    // These names sit on both sides of the limit: 74 + 1 + 4 = 79 characters still fits, while
    // README.TXT makes 74 + 1 + 10 = 85.
    MakeFile(dir + "ABCD", 1);
    MakeFile(dir + "README.TXT", 1);
    TFileWindow* w = OpenTAtLastDirectory();
    SelectList(w);
    ASSERT_EQ(w->CurrentDir().size(), 74u) << w->CurrentDir();
    ASSERT_EQ(w->CurrentFilePath().size(), 79u);
    tvtest::SendCommand(w, cmViewText);
    auto* viewer = dynamic_cast<TWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(viewer, w);
    // The title is asked for with 200 characters of room, so that the 79 of the path are not
    // shortened.
    EXPECT_NE(viewer->GetTitle(200).find(w->CurrentFilePath()), std::string::npos);
    viewer->Close();

    // Cut to 79 characters the path would name another file: the command says so instead.
    App->Press(kbDown);
    EXPECT_EQ(w->CurrentFilePath().size(), 85u);
    // This key closes the refusal box; it has to be waiting before the command opens the box.
    App->Queue(kbEnter);
    EXPECT_TRUE(tvtest::SendCommand(w, cmViewText));
    // The file window is still in front, so no viewer was opened for a shortened path.
    EXPECT_EQ(TProgram::DeskTop->Current, w);
    ASSERT_FALSE(App->Screens.empty());
    EXPECT_NE(App->Screens.back().find("79 characters"), std::string::npos);
}

TEST_F(FileWinTest, DirectoriesLongerThan79CharactersAreListedWhole) {
    const std::string dir = DeepPath(9);
    MakeFile(dir + "DEEP.TXT", 1);
    TFileWindow* w = OpenTAtLastDirectory();
    // T: and nine directories of a backslash and eight letters: 2 + 9 * 9 = 83.
    ASSERT_EQ(w->CurrentDir().size(), 83u);
    EXPECT_EQ(w->FileList->Dir.str(), w->CurrentDir());
    EXPECT_EQ(Names(w->FileList), (std::vector<std::string>{"DEEP.TXT"}));
    MakeFile(dir + "MORE.TXT", 1);
    // The notice carries all 83 characters. A window that kept or compared a shortened path would
    // not match it, and MORE.TXT would stay unlisted.
    NotifyDirChanged(w->CurrentDir());
    ReadAll();
    EXPECT_EQ(Names(w->FileList), (std::vector<std::string>{"DEEP.TXT", "MORE.TXT"}));
}

TEST_F(FileWinTest, DirChangedRefreshesExactlyTheWindowsShowingThatDirectory) {
    MakeDir("DOS");
    MakeFile("A.TXT", 1);
    MakeFile("DOS/B.TXT", 1);
    TFileWindow* rootA = OpenT();
    TFileWindow* onDos = OpenT();
    App->Press(kbDown);
    ReadAll();
    TFileWindow* rootB = OpenT();
    ASSERT_EQ(onDos->FileList->Dir.str(), "T:\\DOS");
    // The tag is a marker: a new read makes untagged entries, so a tag that is still set proves
    // that the list was not read again.
    for (TFileWindow* w : {rootA, onDos, rootB})
        w->FileList->Files->EntryAt(0)->Tagged = true;
    MakeFile("NEW.TXT", 1);
    // The root is named without a backslash, just as the list's Dir holds it; the comparison
    // depends on that.
    NotifyDirChanged("T:");
    ReadAll();
    for (TFileWindow* w : {rootA, rootB}) {
        EXPECT_EQ(Names(w->FileList), (std::vector<std::string>{"A.TXT", "NEW.TXT"}));
        EXPECT_FALSE(AnyTagged(w->FileList->Files.get()));
    }
    EXPECT_TRUE(AnyTagged(onDos->FileList->Files.get()));
    // Paths compare exactly: the same directory in another spelling is not that directory.
    NotifyDirChanged("t:\\dos");
    ReadAll();
    EXPECT_TRUE(AnyTagged(onDos->FileList->Files.get()));
}

TEST_F(FileWinTest, CloseAllClosesEveryFileWindowOnly) {
    OpenT();
    OpenT();
    // This window gets the same broadcast as the file windows and has to stay open.
    auto* other = new TWindow(TRect(0, 0, 20, 6), "other", wnNoNumber);
    TProgram::DeskTop->Insert(other);
    Message(TProgram::DeskTop, evBroadcast, cmCloseAll, nullptr);
    EXPECT_EQ(CountFileWindows(), 0);
    EXPECT_EQ(tvtest::FirstView<TWindow>(TProgram::DeskTop), other);
}

TEST_F(FileWinTest, ListScrollBarsShowOnlyWhileTheListIsSelected) {
    for (int i = 0; i < 30; ++i)
        MakeFile("F" + std::to_string(i), 1);
    TFileWindow* w = OpenT();
    ASSERT_NE(w->FileList->VScrollBar, nullptr);
    EXPECT_FALSE(w->FileList->VScrollBar->GetState(sfVisible));
    // The bars follow the selected pane: the tree has it at first, and Tab hands it, and with it
    // the visible bars, to the list.
    EXPECT_TRUE(w->Tree->VScrollBar->GetState(sfVisible));
    App->Press(kbTab);
    EXPECT_EQ(w->Current, w->FileList);
    EXPECT_TRUE(w->FileList->VScrollBar->GetState(sfVisible));
    EXPECT_TRUE(w->FileList->HScrollBar->GetState(sfVisible));
    EXPECT_FALSE(w->Tree->VScrollBar->GetState(sfVisible));
    // A window in front makes this one inactive: its list's bars go.
    OpenT();
    EXPECT_FALSE(w->FileList->VScrollBar->GetState(sfVisible));
}

TEST_F(FileWinTest, IdlePassesRunBackToBackWhileAListIsReading) {
    for (int i = 0; i < 20; ++i)
        MakeFile("F" + std::to_string(i), 1);
    Start().SendTicks = true;
    // OpenT gives a window whose list is already read; this call leaves the reading to the loop
    // below.
    TFileWindow* w = OpenFileWindow('T');
    auto& timeouts = App->Terminal().Timeouts;
    int passes = 0;
    // The limit of 100 passes keeps a read that never ends from hanging the test.
    for (; passes < 100 && !w->FileList->ScanDone; ++passes) {
        TEvent e;
        App->GetEvent(e);
    }
    EXPECT_EQ(w->FileList->Files->GetCount(), 20);
    // The bound is 19 and not 20, which allows for one entry read before the first counted pass.
    EXPECT_GE(passes, 19) << "one entry per tick";
    // The loop waited for input only after the pass that ended the read.
    ASSERT_FALSE(timeouts.empty());
    EXPECT_EQ(timeouts.back(), TProgram::IdleTimeoutMs);
    // Without that last wait all remaining timeouts have to be 0, so the number of zeros must
    // equal the number of timeouts.
    timeouts.pop_back();
    EXPECT_EQ(std::count(timeouts.begin(), timeouts.end(), 0),
              static_cast<std::ptrdiff_t>(timeouts.size()))
        << ::testing::PrintToString(timeouts);
}

// Gives the present fake time and then moves it on, so time passes with each reading and not with
// the real clock.
std::int64_t SteppingClock() {
    return tvtest::FakeNow++;
}

TEST_F(FileWinTest, AnIdlePassReadsEntriesWhileItsShareLasts) {
    for (int i = 0; i < 20; ++i)
        MakeFile("F" + std::to_string(i), 1);
    Start();
    TFileWindow* w = OpenFileWindow('T');
    // Opening the window may already have read entries, so only the growth from here on belongs to
    // the measured pass.
    const int first = w->FileList->Files->GetCount();
    // The clock moves 1 ms each time it is read: a share of 4 ms reads four entries.
    TEventQueue::Clock = &SteppingClock;
    TIdleSlice::SliceMs = 4;
    Tick();
    // The share and the clock are static and would carry over into later tests, so both are put
    // back.
    TIdleSlice::SliceMs = 0;
    TEventQueue::Clock = &tvtest::FakeClock;
    EXPECT_EQ(w->FileList->Files->GetCount(), first + 4);
    // The read is not finished, so it was the share that ended the pass and not the end of the
    // directory.
    EXPECT_FALSE(w->FileList->ScanDone);
    ReadAll();
    EXPECT_EQ(w->FileList->Files->GetCount(), 20);
}

TEST_F(FileWinTest, ADriveThatCannotBeReadGivesTheRootAloneAndNoFiles) {
    Start();
    // The fixture maps T: and not Q:, so there is nothing to read here; the window opens all the
    // same.
    TFileWindow* w = OpenFileWindow('Q');
    ReadAll();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->GetTitle(0), "Q:\\*.*");
    EXPECT_EQ(w->Tree->GetNumChildren(w->Tree->Root), 0);
    EXPECT_EQ(ViewRow(w->FileList, 0).substr(0, 10), "<no files>");
}
