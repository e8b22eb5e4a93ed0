#include "filewin/TDragView.h"

#include "filewin/TDirTree.h"
#include "filewin/TFileListView.h"
#include "filewin/TFileWindow.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "recode/RecodeUiSupport.h"

namespace {

/// Records where and how big the box was when it was dropped; it stays in front of the windows
/// to see the broadcast before they take it.
class DropProbe : public TView {
public:
    DropProbe() : TView(TRect(0, 0, 0, 0)) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& event) override {
        if (event.What != evBroadcast || event.Message.Command != cmDropFiles) return;
        const auto* box = static_cast<const TDragView*>(event.Message.InfoPtr);
        Drops.push_back(TRect(box->Origin, box->Origin + box->Size));
        Shadowed = box->GetState(sfShadow);
    }
    std::vector<TRect> Drops;
    bool Shadowed = false;
};

// Two file windows of drive T: one above the other on a 40-row screen: the upper one lists the
// root, the lower one T:\DOC.
class DragTest : public rctest::RecodeUiTest {
protected:
    void SetUp() override {
        rctest::RecodeUiTest::SetUp();
        ResetDisplayPrefs();
        App.reset();
        App = std::make_unique<RecordingApp>(80, 40);
        Probe = new rctest::DirChangeProbe;
        TProgram::DeskTop->Insert(Probe);
        Drops = new DropProbe;
        TProgram::DeskTop->Insert(Drops);
        std::filesystem::create_directory(Drive.Host("doc"));
        Drive.Write("doc/keep.txt", "k");
        for (const char* name : {"a", "b", "c", "d", "e"})
            Drive.Write(std::string(name) + ".txt", Text);
        Upper = OpenFileWindow('T');
        Lower = OpenFileWindow('T');
        ASSERT_NE(Upper, nullptr);
        ASSERT_NE(Lower, nullptr);
        Upper->MoveTo(0, 0);
        Lower->MoveTo(0, 17);
        Lower->FileList->Dir = "T:\\DOC";
        Lower->FileList->StartRead();
        ReadAll();
    }
    void TearDown() override {
        ResetDisplayPrefs();
        rctest::RecodeUiTest::TearDown();
    }

    void ReadAll() {
        for (int guard = 0; guard < 10000; ++guard) {
            if (Upper->FileList->ScanDone && Lower->FileList->ScanDone) break;
            Message(TProgram::DeskTop, evIdleTick, 0, nullptr);
        }
        App->Flush();
    }
    /// The screen point of a view's cell.
    static TPoint At(TView* v, int x, int y) { return v->MakeGlobal(TPoint(x, y)); }
    /// Press on a cell of the list, move cell by cell, release; then the keys for the dialogs
    /// the drop opens. The list's window comes to the front first, as a first click does.
    void DragThen(TFileWindow* source, TPoint cell, TPoint to,
                  std::initializer_list<std::uint16_t> keys) {
        source->Select();
        source->FileList->Select();
        Drops->MakeFirst();
        const TPoint from = At(source->FileList, cell.X, cell.Y);
        tvtest::FakeNow += 10 * TEventQueue::DoubleDelayMs;
        App->Mouse(term::InputKind::MouseDown, from.X, from.Y, mbLeftButton);
        TPoint p = from;
        while (!(p == to)) {
            p.X += (to.X > p.X) - (to.X < p.X);
            p.Y += (to.Y > p.Y) - (to.Y < p.Y);
            App->Mouse(term::InputKind::MouseMove, p.X, p.Y, mbLeftButton);
        }
        App->Mouse(term::InputKind::MouseUp, to.X, to.Y, 0);
        Keys(keys);
        App->Pump();
    }
    void Tag(const std::string& names) {
        for (char c : names)
            Upper->FileList->Files->EntryAt(c - 'a')->Tagged = true;
    }

    const std::string Text = AllBytes();
    TFileWindow* Upper = nullptr;
    TFileWindow* Lower = nullptr;
    DropProbe* Drops = nullptr;
};

TEST_F(DragTest, TheBoxShowsOneRowAnEntryAndDotsForMoreThanThree) {
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {1, {"A.TXT       "}},
        {2, {"A.TXT       ", "B.TXT       "}},
        {3, {"A.TXT       ", "B.TXT       ", "C.TXT       "}},
        {5, {"A.TXT       ", "    \xFA\xFA\xFA\xFA    ", "E.TXT       "}},
    };
    for (const auto& [n, rows] : cases) {
        TFileCollection files(10, 5);
        for (int i = 0; i < n; ++i) {
            auto* e = new TFileEntry;
            e->Name = std::string(1, static_cast<char>('A' + i));
            e->Ext = ".TXT";
            files.AtInsert(files.GetCount(), e);
        }
        auto* box = new TDragView(30, 50, "T:", &files);
        EXPECT_EQ(box->Size, TPoint(12, static_cast<int>(rows.size()))) << n;
        EXPECT_TRUE(box->GetState(sfShadow));
        TProgram::DeskTop->Insert(box);
        App->Flush();
        const TPoint p = box->MakeGlobal(TPoint(0, 0));
        for (std::size_t y = 0; y < rows.size(); ++y)
            EXPECT_EQ(App->Row(p.Y + static_cast<int>(y)).substr(50, 12), rows[y]) << n << y;
        TProgram::DeskTop->Destroy(box);
    }
}

TEST_F(DragTest, DropOnAnotherListCopiesTheDraggedFilesIntoItsDirectory) {
    // An untagged file goes alone although others are tagged; the row under the drop point
    // does not matter.
    Tag("ce");
    TargetCode = 2;
    DragThen(Upper, TPoint(3, 1), At(Lower->FileList, 20, 5), {kbEnter});
    EXPECT_EQ(Drive.List("doc"), (std::vector<std::string>{"b.txt", "keep.txt"}));
    EXPECT_EQ(Drive.Read("doc/b.txt"), Mapped(Text, TestFlip));
    EXPECT_TRUE(App->Showed("Current or selected files"));
    EXPECT_EQ(Probe->Dirs, std::vector<std::string>{"T:\\DOC"});
    ASSERT_EQ(Drops->Drops.size(), 1u);
    EXPECT_TRUE(Drops->Shadowed);
    EXPECT_EQ(Drops->Drops[0].A, TProgram::DeskTop->MakeLocal(At(Lower->FileList, 20, 5)));

    // A tagged file takes every tagged one along; the list itself is left as it was.
    TargetCode = 1;
    DragThen(Upper, TPoint(3, 4), At(Lower->FileList, 2, 0), {kbEnter});
    EXPECT_EQ(Drive.List("doc"), (std::vector<std::string>{"b.txt", "c.txt", "e.txt", "keep.txt"}));
    EXPECT_EQ(Upper->FileList->Focused, 4);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Upper->FileList->Files->EntryAt(i)->Tagged, i == 2 || i == 4) << i;
}

TEST_F(DragTest, DropOnTheSourceListIsRefused) {
    DragThen(Upper, TPoint(3, 0), At(Upper->FileList, 30, 3), {kbEnter});
    EXPECT_TRUE(App->Showed("Files cannot be copied to"));
    EXPECT_FALSE(App->Showed("Current or selected files"));
    EXPECT_EQ(Drive.List("doc"), std::vector<std::string>{"keep.txt"});
}

TEST_F(DragTest, DropOnTreeLinesCopiesIntoThatNodeAndBelowTheLastNodeDoesNothing) {
    // The lower window's tree shows "T:" on its first line and "DOC" below it.
    App->Flush();
    const TPoint rootLine = At(Lower->Tree, 1, 0);
    ASSERT_NE(App->Row(rootLine.Y).find("T:"), std::string::npos) << App->Row(rootLine.Y);
    // From the DOC list onto the root line.
    DragThen(Lower, TPoint(3, 0), rootLine, {kbEnter});
    EXPECT_EQ(Drive.Read("keep.txt"), "k");
    EXPECT_EQ(Probe->Dirs, std::vector<std::string>{"T:"});

    // Below the last node, and on the desktop outside every window: no dialog, no copy.
    Probe->Dirs.clear();
    App->Screens.clear();
    DragThen(Upper, TPoint(3, 0), At(Lower->Tree, 1, 5), {});
    DragThen(Upper, TPoint(3, 0), TPoint(78, 36), {});
    EXPECT_TRUE(App->Screens.empty());
    EXPECT_TRUE(Probe->Dirs.empty());
    EXPECT_EQ(Drive.List("doc"), std::vector<std::string>{"keep.txt"});
    EXPECT_EQ(Drops->Drops.size(), 3u);
}

TEST_F(DragTest, AListHiddenByAWindowInFrontTakesNoDrop) {
    // The lower window's top frame row now lies across the upper window's list.
    const TPoint listTop = Upper->FileList->MakeGlobal(TPoint(0, 0));
    Lower->MoveTo(Lower->Origin.X, TProgram::DeskTop->MakeLocal(listTop).Y + 2);
    const TPoint onFrame(listTop.X + 15, listTop.Y + 2);
    ASSERT_TRUE(Upper->FileList->MouseInView(onFrame));
    App->Screens.clear();
    DragThen(Lower, TPoint(3, 0), onFrame, {});
    EXPECT_TRUE(App->Screens.empty());
    EXPECT_FALSE(std::filesystem::exists(Drive.Host("keep.txt")));
    EXPECT_EQ(Drops->Drops.size(), 1u);
}

TEST_F(DragTest, TheBoxStaysOnTheDesktopAndKeepsItsSize) {
    Tag("abcde");
    const TRect desk = TProgram::DeskTop->GetExtent();
    for (const TPoint to : {TPoint(79, 39), TPoint(0, 0), TPoint(79, 0)}) {
        Drops->Drops.clear();
        DragThen(Upper, TPoint(3, 0), to, {});
        ASSERT_EQ(Drops->Drops.size(), 1u);
        const TRect r = Drops->Drops[0];
        EXPECT_EQ(r.B - r.A, TPoint(12, 3));
        EXPECT_TRUE(desk.Contains(r.A) && r.B.X <= desk.B.X && r.B.Y <= desk.B.Y)
            << r.A.X << "," << r.A.Y;
    }
}

} // namespace
