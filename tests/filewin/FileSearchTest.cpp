// File search: the depth-first walk one entry per tick, its counters, stopping and closing, and
// the criteria dialog that starts it.

#include "filewin/FileSearch.h"
#include "filewin/TSearchWindow.h"

#include "FileWinTestSupport.h"
#include "app/resource/ResourceAccess.h"
#include "filewin/TFoundListBox.h"
#include "resources/ResourceBuilder.h"
#include "tv/TButton.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TMemoryStream.h"
#include "tv/TParamText.h"
#include "tv/TResourceFile.h"
#include "tv/TScreen.h"
#include "tv/TStaticText.h"

#include <algorithm>
#include <unistd.h>

namespace {

// The tests run the search on a scratch directory mapped as drive T: and move it on by hand. Open
// puts a search window on the desktop, a Tick sends one idle message to the desktop, and Finish
// repeats that until no window reports Searching. SendTicks stays false, so the application's own
// idle pass does not move a search, and a test can stop between two steps to look at counters,
// hits and screen.
class FileSearchTest : public fwtest::FileWinTest {
protected:
    void SetUp() override {
        fwtest::FileWinTest::SetUp();
        Start();
    }

    // The desktop holds the window once it is inserted. The test does not delete the pointer and
    // must not use it after the window has closed.
    TSearchWindow* Open(const std::string& mask, const std::string& start) {
        auto* w = new TSearchWindow(TSearchData::Make(mask, start));
        App->InsertWindow(w);
        return w;
    }
    /// Ticks until no search window is searching; answers the number of ticks.
    int Finish() {
        int ticks = 0;
        // The bound keeps a search that never ends from hanging the test run. The condition is
        // checked before each tick, so with nothing searching the answer is 0.
        for (; ticks < 100000 && AnySearching(); ++ticks)
            Tick();
        App->Flush();
        return ticks;
    }
    static bool AnySearching() {
        bool searching = false;
        TProgram::DeskTop->ForEach([&](TView* v) {
            // The cast gives null for the other views on the desktop, such as file windows, so
            // these are passed over. With two searches open, Finish goes on until both are done.
            if (auto* w = dynamic_cast<TSearchWindow*>(v); w && w->Searching()) searching = true;
        });
        return searching;
    }
    static std::vector<std::string> Hits(TSearchWindow* w) {
        std::vector<std::string> hits;
        for (int i = 0; i < w->HitCount(); ++i)
            hits.push_back(w->Hit(i));
        return hits;
    }
    static int SearchWindows() {
        int n = 0;
        TProgram::DeskTop->ForEach([&](TView* v) { n += dynamic_cast<TSearchWindow*>(v) ? 1 : 0; });
        return n;
    }
    bool ScreenShows(const std::string& text) {
        App->Flush();
        // 25 is the default height of Start(). The text has to stand within one row, as rows are
        // compared one at a time.
        for (int y = 0; y < 25; ++y)
            if (App->Row(y).find(text) != std::string::npos) return true;
        return false;
    }
};

TEST_F(FileSearchTest, MatchesOfEachDirectoryComeBeforeItsSubdirectories) {
    MakeFile("readme.txt", 1);
    MakeFile("doc/notes.txt", 1);
    MakeFile("doc/other.doc", 1);
    for (const std::string start : {"T:\\", "T:"}) {
        SCOPED_TRACE(start);
        TSearchWindow* w = Open("*.TXT", start);
        EXPECT_TRUE(w->Searching());
        Finish();
        // OTHER.DOC fails the mask. DOC itself is no hit either, but it is entered, so the root
        // and DOC make two directories.
        EXPECT_EQ(Hits(w), (std::vector<std::string>{"T:\\README.TXT", "T:\\DOC\\NOTES.TXT"}));
        EXPECT_EQ(w->FilesFound, 2);
        EXPECT_EQ(w->DirsSearched, 2);
        EXPECT_EQ(w->Counts->GetText(), "Files found         : 2\rDirectories searched: 2");
        EXPECT_EQ(w->StopButton->Title, "~C~lose");
        // The space at the end matters: without it, a screen showing "T:\" would also pass for
        // "T:".
        EXPECT_TRUE(ScreenShows("Starting from       : " + start + " "));
        EXPECT_TRUE(ScreenShows("T:\\doc\\notes.txt")) << "the hits show the host's names";
        // ScreenShows looks at the whole screen, so the first window has to go before the second
        // pass checks its own texts.
        w->Close();
    }
}

TEST_F(FileSearchTest, EveryEntryThatMatchesCountsAndOnlyNamesWithoutExtensionAreEntered) {
    MakeFile("doc/notes.txt", 1);
    MakeFile("old.dir/inner.txt", 1); // a directory with an extension is not searched
    MakeFile("readme", 1);            // a file without extension is not a directory
    TSearchWindow* w = Open("*.*", "T:\\");
    Finish();
    const std::vector<std::string> hits = Hits(w);
    for (const char* expected : {"T:\\DOC", "T:\\OLD.DIR", "T:\\README", "T:\\DOC\\.",
                                 "T:\\DOC\\..", "T:\\DOC\\NOTES.TXT"})
        EXPECT_NE(std::find(hits.begin(), hits.end(), expected), hits.end()) << expected;
    EXPECT_EQ(std::find(hits.begin(), hits.end(), "T:\\OLD.DIR\\INNER.TXT"), hits.end());
    EXPECT_EQ(w->FilesFound, static_cast<int>(hits.size()));
    // Three hits come from the root (DOC, OLD.DIR, README) and three from DOC (".", ".." and
    // NOTES.TXT). Directories and dot entries count as files found when they match, and the root
    // contributes no dot entries.
    EXPECT_EQ(hits.size(), 6u);
    EXPECT_EQ(w->DirsSearched, 2);
    // The list follows the search: the last hit is focused.
    EXPECT_EQ(w->FoundList->Focused, w->HitCount() - 1);
}

TEST_F(FileSearchTest, LinksBackUpAreNamedAndNotFollowed) {
    MakeFile("a.txt", 1);
    MakeFile("sub/b.txt", 1);
    MakeFile("other/c.txt", 1);
    // From SUB, ".." is the root and "." is SUB itself. Both are already on the way down, so
    // following either would never end.
    std::filesystem::create_directory_symlink("..", Drive.Root / "sub" / "up");
    std::filesystem::create_directory_symlink(".", Drive.Root / "sub" / "self");
    // A link to a directory that is not on the way down is searched like any other.
    std::filesystem::create_directory_symlink("../other", Drive.Root / "sub" / "side");
    TSearchWindow* w = Open("*.TXT", "T:");
    Finish();
    std::vector<std::string> hits = Hits(w);
    // Sorting frees the check from the order in which hits and notes were added. The notes come
    // first because "L" sorts before "T".
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<std::string>{"Link back up, not searched: T:\\SUB\\SELF",
                                              "Link back up, not searched: T:\\SUB\\UP",
                                              "T:\\A.TXT", "T:\\OTHER\\C.TXT", "T:\\SUB\\B.TXT",
                                              "T:\\SUB\\SIDE\\C.TXT"}));
    // The two notes about links stand in the list but are not files found: six lines, four files.
    // The four directories are the root, SUB, OTHER and SUB\SIDE, so C.TXT is found by two paths.
    EXPECT_EQ(w->FilesFound, 4);
    EXPECT_EQ(w->DirsSearched, 4);
    EXPECT_EQ(App->OutOfMemoryCalls, 0);
}

TEST_F(FileSearchTest, DirectoriesTooLongToNameAreNotEntered) {
    std::string deep;
    for (int i = 0; i < 9; ++i)
        deep += "dirname" + std::to_string(i) + "/";
    MakeFile(deep + "x.txt", 1); // T:\DIRNAME0\...\DIRNAME8 is 83 characters long
    MakeFile("dirname0/y.txt", 1);
    TSearchWindow* w = Open("*.TXT", "T:");
    Finish();
    EXPECT_EQ(Hits(w), (std::vector<std::string>{"T:\\DIRNAME0\\Y.TXT"}));
    // The root and DIRNAME0 to DIRNAME7 are searched. The path down to DIRNAME7 has 3 + 8 * 8 + 7
    // = 74 characters and is accepted; one level more makes 83 and is left out without a note in
    // the list.
    EXPECT_EQ(w->DirsSearched, 9);
}

TEST_F(FileSearchTest, DirectoriesThatCannotBeReadAreNamed) {
    MakeFile("sub/x.txt", 1);
    MakeFile("z.txt", 1);
    TSearchWindow* w = Open("*.TXT", "T:");
    // The subdirectory goes after it was found and before it is read.
    while (w->Searching() && w->Levels->Path != "T:\\SUB")
        Tick();
    ASSERT_TRUE(w->Searching());
    std::filesystem::remove_all(Drive.Root / "sub");
    Finish();
    // Z.TXT comes first because the root is read to its end before SUB is tried. The failed
    // directory still counts as searched, but its note does not count as a file found.
    EXPECT_EQ(Hits(w), (std::vector<std::string>{"T:\\Z.TXT", "Could not read: T:\\SUB"}));
    EXPECT_EQ(w->FilesFound, 1);
    EXPECT_EQ(w->DirsSearched, 2);
    EXPECT_TRUE(ScreenShows("Could not read: T:\\SUB"));
}

TEST_F(FileSearchTest, ADirectoryTheUserMayNotListIsNamed) {
    if (::geteuid() == 0) GTEST_SKIP() << "root lists every directory";
    MakeFile("private/x.txt", 1);
    std::filesystem::permissions(Drive.Root / "private", std::filesystem::perms::none);
    TSearchWindow* w = Open("*.TXT", "T:");
    Finish();
    // The rights come back after the search has ended and before the check, so the directory can
    // be listed and emptied again when the scratch tree is removed.
    std::filesystem::permissions(Drive.Root / "private", std::filesystem::perms::owner_all);
    EXPECT_EQ(Hits(w), (std::vector<std::string>{"Could not read: T:\\PRIVATE"}));
}

TEST_F(FileSearchTest, AFullListSaysSoAndKeepsItsHits) {
    // 164 links to one directory of 100 files: 16,400 hits, none of them through a loop.
    for (int i = 0; i < 100; ++i)
        MakeFile("data/f" + std::to_string(i), 1);
    for (int i = 0; i < 164; ++i)
        std::filesystem::create_directory_symlink("data", Drive.Root / ("l" + std::to_string(i)));
    // The mask fits the files but neither "data" nor the links. With DATA itself there are 165 *
    // 100 = 16,500 possible hits, 120 more than the list takes, so the limit is reached in the
    // 164th directory.
    TSearchWindow* w = Open("F*", "T:");
    Finish();
    EXPECT_EQ(w->HitCount(), MaxCollectionSize);
    EXPECT_EQ(w->FilesFound, MaxCollectionSize);
    EXPECT_EQ(w->Note->Text, "The list is full (16380 lines): the search stopped.");
    EXPECT_TRUE(ScreenShows("The list is full (16380 lines): the search stopped."));
    EXPECT_EQ(w->StopButton->Command, cmClose);
    // A full list is reported by the note in the window and not as a lack of memory.
    EXPECT_EQ(App->OutOfMemoryCalls, 0);
}

TEST_F(FileSearchTest, MissingStartGivesNoHitsAndEndsAtOnce) {
    TSearchWindow* w = Open("*.*", "T:\\NOWHERE");
    // The exact number of ticks is checked, so an added step at the start or end of a search shows
    // up here.
    EXPECT_EQ(Finish(), 2);
    EXPECT_EQ(w->FilesFound, 0);
    EXPECT_EQ(w->DirsSearched, 1);
    EXPECT_EQ(Hits(w), (std::vector<std::string>{"Could not read: T:\\NOWHERE"}));
    EXPECT_EQ(w->StopButton->Command, cmClose);
}

TEST_F(FileSearchTest, CancelKeepsTheHitsAndCloseRemovesTheWindow) {
    MakeFile("a.txt", 1);
    MakeFile("b.txt", 1);
    MakeFile("sub/c.txt", 1);
    TSearchWindow* w = Open("*.TXT", "T:\\");
    Tick();
    ASSERT_EQ(w->FilesFound, 1);
    // The same button serves twice: its first press ends the search and leaves the window open,
    // and from then on it is the Close button.
    App->Press(kbEnter); // the Cancel button is the default
    EXPECT_FALSE(w->Searching());
    EXPECT_EQ(w->FilesFound, 1);
    EXPECT_EQ(w->HitCount(), 1);
    EXPECT_EQ(w->StopButton->Title, "~C~lose");
    EXPECT_TRUE(ScreenShows("Close"));
    // A tick after the cancel must not find B.TXT.
    Tick();
    EXPECT_EQ(w->FilesFound, 1);
    App->Press(' ', 0); // Space presses the focused Close button
    EXPECT_EQ(SearchWindows(), 0);
}

TEST_F(FileSearchTest, TheWindowFollowsAtTheTerminalsPaceAndShowsTheEnd) {
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
        MakeFile(name, 1);
    TSearchWindow* w = Open("*.TXT", "T:");
    App->Flush();
    Tick();
    Tick();
    EXPECT_EQ(w->FilesFound, 2);
    // The fake clock has not moved since the flush, so the counters are at 2 while screen and list
    // still show the state before the first tick.
    EXPECT_TRUE(ScreenShows("Files found         : 0")) << "within one interval";
    EXPECT_EQ(w->FoundList->Range, 0);
    // One full interval makes the next tick due for a redraw. That tick also finds the third file,
    // so screen and list go from 0 straight to 3.
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    Tick();
    EXPECT_TRUE(ScreenShows("Files found         : 3"));
    EXPECT_EQ(w->FoundList->Range, 3);
    EXPECT_EQ(w->FoundList->Focused, 2) << "the newest hit";
    // The end shows at once, interval or not.
    Finish();
    EXPECT_TRUE(ScreenShows("Files found         : 4"));
    EXPECT_TRUE(ScreenShows("Directories searched: 1"));
    EXPECT_TRUE(ScreenShows("T:\\d.txt"));
    EXPECT_EQ(w->FoundList->Range, 4);
}

TEST_F(FileSearchTest, WhatAnotherProgramChangesDuringTheSearchIsSeenFromTheNextRedraw) {
    MakeFile("a.txt", 1);
    MakeFile("b.txt", 1);
    MakeFile("gone/y.txt", 1);
    TSearchWindow* w = Open("*.TXT", "T:");
    Tick();
    ASSERT_EQ(w->FilesFound, 1);
    // The directory the search is in changes under it, between two of its redraws.
    MakeFile("late/x.txt", 1);
    ASSERT_EQ(::rename((Drive.Root / "gone").c_str(), (Drive.Root / "moved").c_str()), 0);
    // While the clock stands still no redraw comes due in the middle of the search, and the
    // changes would not be picked up there.
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    Finish();
    // GONE leaves neither a hit nor a "Could not read" line: the search goes by the new names.
    EXPECT_EQ(Hits(w), (std::vector<std::string>{"T:\\A.TXT", "T:\\B.TXT", "T:\\LATE\\X.TXT",
                                                 "T:\\MOVED\\Y.TXT"}));
}

TEST_F(FileSearchTest, EscClosesTheWindowEvenWhileItSearches) {
    MakeFile("deep/er/still/x.txt", 1);
    Open("*.*", "T:");
    Tick();
    App->Press(kbEsc);
    EXPECT_EQ(SearchWindows(), 0);
    // The window is gone in the middle of its search; a tick now must not reach it.
    Tick();
}

TEST_F(FileSearchTest, AChosenHitIsShownInTheFileWindowOfItsDirectory) {
    MakeFile("readme.txt", 1);
    MakeFile("doc/a.txt", 1);
    MakeFile("doc/notes.txt", 1);
    TFileWindow* root = OpenT();
    TSearchWindow* w = Open("*.TXT", "T:\\");
    Finish();
    ASSERT_EQ(Hits(w),
              (std::vector<std::string>{"T:\\README.TXT", "T:\\DOC\\A.TXT", "T:\\DOC\\NOTES.TXT"}));
    // Enter on a hit in a directory no window shows: a window opens there, in front, with
    // the file highlighted.
    ASSERT_EQ(w->FoundList->Focused, 2);
    App->Press(kbTab); // from the Close button to the list
    ASSERT_TRUE(w->FoundList->GetState(sfSelected));
    App->Press(kbEnter);
    // The new window reads its directory by ticks, so its focused entry can be checked only after
    // the reading has ended.
    ReadAll();
    auto* shown = dynamic_cast<TFileWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, root);
    EXPECT_EQ(shown->CurrentDir(), "T:\\DOC");
    ASSERT_NE(shown->FileList->FocusedEntry(), nullptr);
    EXPECT_EQ(shown->FileList->FocusedEntry()->FileName(), "NOTES.TXT");
    EXPECT_EQ(shown->CurrentFilePath(), "T:\\DOC\\NOTES.TXT") << "the current file";

    // A double click on the first hit: the window that shows the root comes to the front.
    w->Select();
    // Row 0 of the list is the first hit. The mouse works in screen coordinates, so the point is
    // converted from those of the list.
    const TPoint row = w->FoundList->MakeGlobal(TPoint(3, 0));
    App->DoubleClick(row.X, row.Y);
    EXPECT_EQ(TProgram::DeskTop->Current, root);
    ASSERT_NE(root->FileList->FocusedEntry(), nullptr);
    EXPECT_EQ(root->FileList->FocusedEntry()->FileName(), "README.TXT");
    EXPECT_EQ(SearchWindows(), 1) << "the search window stays";
}

TEST_F(FileSearchTest, CloseIconDuringASearchStopsIt) {
    MakeFile("deep/er/still/x.txt", 1);
    TSearchWindow* w = Open("*.*", "T:");
    // With one entry per tick, eight ticks cannot finish: DEEP, then ".", ".." and ER, then ".",
    // ".." and STILL, then ".", ".." and X.TXT make ten entries.
    for (int i = 0; i < 8; ++i)
        Tick();
    ASSERT_TRUE(w->Searching());
    Message(w, evCommand, cmClose, nullptr);
    EXPECT_EQ(SearchWindows(), 0);
    Tick(); // nothing left to step
}

TEST_F(FileSearchTest, LowMemoryStopsTheSearchAndKeepsTheHits) {
    for (int i = 0; i < 400; ++i)
        MakeFile("F" + std::to_string(i), 1);
    ::setenv("RUX_HEAP_BYTES", "12000", 1);
    // The budget is reset after the variable is set and before the window exists, so the window
    // and its hits both count against the 12,000 bytes. TearDown removes the variable again.
    dos::BudgetReset();
    const std::int64_t before = dos::MemAvail();
    TSearchWindow* w = Open("*.*", "T:");
    Finish();
    EXPECT_GT(w->FilesFound, 0);
    EXPECT_LT(w->FilesFound, 400);
    EXPECT_EQ(w->HitCount(), w->FilesFound);
    // The shortage is reported once, not again for the entries that were still to come.
    EXPECT_EQ(App->OutOfMemoryCalls, 1);
    EXPECT_EQ(w->StopButton->Command, cmClose);
    w->Close();
    EXPECT_EQ(dos::MemAvail(), before); // closing gives back what the hits held
}

// Adds what StartSearch needs: a resource file in memory that holds the criteria dialog, and
// T:\DOC as the current directory. TOP.TXT lies above that directory, so it would show up as a hit
// if a search began at the root.
class StartSearchTest : public FileSearchTest {
protected:
    void SetUp() override {
        FileSearchTest::SetUp();
        RegisterResourceTypes();
        ResourceFile = std::make_unique<TResourceFile>(std::make_unique<TMemoryStream>());
        std::unique_ptr<TDialog> dialog(MakeSearchDialog());
        ResourceFile->Put(dialog.get(), "SearchDialog");
        MakeFile("doc/notes.txt", 1);
        MakeFile("doc/sub/deep.txt", 1);
        MakeFile("top.txt", 1);
        // Comes after the files, since DOC is created by writing them. ASSERT ends the setup here,
        // as the expected paths depend on this directory.
        ASSERT_EQ(dos::ChDir("T:\\DOC"), dos::deOk);
    }
    void TearDown() override {
        // The resource file is not a member of the fixture and would otherwise outlive the test.
        ResourceFile.reset();
        FileSearchTest::TearDown();
    }
    TSearchWindow* Last() {
        TSearchWindow* found = nullptr;
        TProgram::DeskTop->ForEach([&](TView* v) {
            // ForEach begins with the window opened last, so the first match is the newest search.
            if (auto* w = dynamic_cast<TSearchWindow*>(v); w && found == nullptr) found = w;
        });
        return found;
    }
};

TEST_F(StartSearchTest, DialogOffersAllFilesFromTheCurrentDirectory) {
    // The key is queued beforehand because StartSearch does not return until its dialog has been
    // answered. Enter accepts the fields as offered.
    App->Queue(kbEnter);
    StartSearch();
    TSearchWindow* w = Last();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->SearchMask.str(), "*.*");
    Finish();
    EXPECT_EQ(Hits(w), (std::vector<std::string>{"T:\\DOC\\.", "T:\\DOC\\..", "T:\\DOC\\NOTES.TXT",
                                                 "T:\\DOC\\SUB", "T:\\DOC\\SUB\\.",
                                                 "T:\\DOC\\SUB\\..", "T:\\DOC\\SUB\\DEEP.TXT"}));
    EXPECT_TRUE(ScreenShows("Starting from       : T:\\DOC "));
}

TEST_F(StartSearchTest, CancelStartsNothing) {
    App->Queue(kbEsc);
    StartSearch();
    EXPECT_EQ(SearchWindows(), 0);
}

TEST_F(StartSearchTest, TwoSearchesAdvanceSideBySideWithAFileWindow) {
    TFileWindow* files = OpenFileWindow('T');
    for (const char* mask : {"*.TXT", "*."}) {
        // Three backspaces remove the offered "*.*" before the new mask is typed.
        for (int i = 0; i < 3; ++i)
            App->Queue(kbBack);
        for (const char* c = mask; *c != 0; ++c)
            App->Queue(static_cast<std::uint8_t>(*c));
        App->Queue(kbEnter);
        StartSearch();
    }
    // Must hold before windows[0] and windows[1] are used below.
    ASSERT_EQ(SearchWindows(), 2);
    std::vector<TSearchWindow*> windows;
    TProgram::DeskTop->ForEach([&](TView* v) {
        if (auto* w = dynamic_cast<TSearchWindow*>(v)) windows.push_back(w);
    });
    // Three ticks are the least the "*.TXT" search needs: "." and ".." come before NOTES.TXT. Each
    // tick goes to the whole desktop, so one window does not hold up the others.
    for (int i = 0; i < 3; ++i)
        Tick();
    EXPECT_TRUE(files->FileList->ScanDone);
    for (TSearchWindow* w : windows)
        EXPECT_GT(w->FilesFound, 0) << w->SearchMask.str();
    Finish();
    std::vector<std::string> masks;
    for (TSearchWindow* w : windows) {
        masks.push_back(w->SearchMask.str());
        // DOC and DOC\SUB are searched under either mask; the mask selects hits, not the
        // directories to enter.
        EXPECT_EQ(w->DirsSearched, 2);
    }
    EXPECT_NE(std::find(masks.begin(), masks.end(), "*.TXT"), masks.end());
    EXPECT_NE(std::find(masks.begin(), masks.end(), "*."), masks.end());
    // The second opened one line down and one column right of the first.
    EXPECT_EQ(windows[0]->Origin, windows[1]->Origin + TPoint(1, 1));
}

} // namespace
