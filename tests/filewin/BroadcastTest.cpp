#include "FileWinTestSupport.h"

#include "filewin/TTagTotalsPane.h"
#include "filewin/TTotalsPane.h"
#include "tv/TDeskTop.h"

using fwtest::FileWinTest;

namespace {

std::uint8_t AttrAt(fwtest::FileWinApp& app, TView* v, int x, int y) {
    app.Flush();
    const TPoint p = v->MakeGlobal(TPoint(x, y));
    return app.Terminal().Screen().At(p.X, p.Y).Attr;
}

} // namespace

TEST_F(FileWinTest, EachWindowsPanesFollowOnlyItsOwnList) {
    MakeFile("A.TXT", 100);
    MakeFile("B.TXT", 200);
    TFileWindow* back = OpenT();
    TFileWindow* front = OpenT();
    auto* backTagged = tvtest::ExactView<TTagTotalsPane>(back);
    auto* frontTagged = tvtest::ExactView<TTagTotalsPane>(front);
    ASSERT_TRUE(backTagged && frontTagged);

    // A list tells its own window only.
    tvtest::SendCommand(back->FileList, cmReverseTags);
    EXPECT_EQ(backTagged->LineText(), "300 bytes in 2 tagged files");
    EXPECT_EQ(frontTagged->LineText(), "0 bytes in 0 tagged files");

    // A tag cleared by a command of the frontmost window (as deleting does) and sent to the
    // desktop is taken by that window's pane alone, also with another kind of window in front.
    tvtest::SendCommand(front->FileList, cmReverseTags);
    auto* other = new TWindow(TRect(0, 0, 20, 6), "other", wnNoNumber);
    TProgram::DeskTop->Insert(other);
    TFileEntry* entry = front->FileList->Files->EntryAt(0);
    entry->Tagged = false;
    EXPECT_EQ(Message(TProgram::DeskTop, evBroadcast, cmTagChanged, entry), frontTagged);
    EXPECT_EQ(frontTagged->LineText(), "200 bytes in 1 tagged files");
    EXPECT_EQ(backTagged->LineText(), "300 bytes in 2 tagged files");
    other->Close();

    // A re-read asked of the desktop reaches every list and every tagged pane.
    DisplayPrefs.SortDirection = sdDescending;
    EXPECT_EQ(Message(TProgram::DeskTop, evBroadcast, cmResortFiles, nullptr), nullptr);
    for (TFileWindow* w : {back, front})
        EXPECT_EQ(Names(w->FileList), (std::vector<std::string>{"B.TXT", "A.TXT"}));
    EXPECT_EQ(Message(TProgram::DeskTop, evBroadcast, cmRescanFiles, nullptr), nullptr);
    for (auto* pane : {backTagged, frontTagged})
        EXPECT_EQ(pane->LineText(), "0 bytes in 0 tagged files");
    ReadAll();
    for (TFileWindow* w : {back, front}) {
        EXPECT_EQ(tvtest::ExactView<TTotalsPane>(w)->LineText(), "300 bytes in 2 files");
        EXPECT_FALSE(AnyTagged(w->FileList->Files.get()));
    }
}

TEST_F(FileWinTest, PanesUseTheWindowsTextColours) {
    MakeDir("DOS");
    MakeDir("EMPTY");
    MakeFile("A.TXT", 1);
    MakeFile("B.TXT", 1);
    TFileWindow* w = OpenT();
    SelectList(w);
    const std::uint8_t normal = static_cast<std::uint8_t>(w->GetColor(6));
    const std::uint8_t selected = static_cast<std::uint8_t>(w->GetColor(7));
    ASSERT_NE(normal, selected);
    EXPECT_EQ(AttrAt(*App, w->FileList, 2, 0), selected) << "focused line";
    EXPECT_EQ(AttrAt(*App, w->FileList, 2, 1), normal);
    EXPECT_EQ(AttrAt(*App, tvtest::ExactView<TTotalsPane>(w), 0, 0), normal);
    EXPECT_EQ(AttrAt(*App, tvtest::ExactView<TTagTotalsPane>(w), 30, 0), normal);
    EXPECT_EQ(AttrAt(*App, w->Tree, 4, 1), normal) << "a directory line";
    App->Press(kbShiftTab);
    App->Press(kbEnd); // EMPTY
    ReadAll();
    EXPECT_EQ(ViewRow(w->FileList, 0).substr(0, 11), "<no files> ");
    EXPECT_EQ(AttrAt(*App, w->FileList, 0, 0), normal);
}

TEST_F(FileWinTest, TreeMovesOverDirectoriesWhereTheMaskMatchesNothing) {
    MakeDir("A");
    MakeDir("B");
    MakeFile("B/X.TXT", 5);
    DisplayPrefs.Mask = "*.NON";
    TFileWindow* w = OpenT();
    w->Tree->Select();
    // Each directory's read ends at once, and its totals reach the tree while the tree is
    // still announcing the move.
    for (const char* dir : {"T:\\A", "T:\\B"}) {
        App->Press(kbDown);
        EXPECT_EQ(w->FileList->Dir.str(), dir);
        EXPECT_TRUE(w->FileList->ScanDone);
        EXPECT_EQ(tvtest::ExactView<TTotalsPane>(w)->LineText(), "0 bytes in 0 files");
    }
    App->Press(kbUp);
    EXPECT_EQ(w->FileList->Dir.str(), "T:\\A");
}
