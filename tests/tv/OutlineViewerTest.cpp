/*
 * Drives a tree view derived from TOutlineViewer through a test application and checks its
 * drawing, keys, mouse, scrolling and traversal. FakeOutline answers the viewer's questions about
 * nodes from a small tree in memory and records expansions and selections, so a test can read them
 * back. OutlineFixture puts the outline in a window on the desktop; the tests then send keys or
 * clicks and compare screen text, colours or public fields. A test that opens nodes itself with
 * ExpandAll calls Update before it relies on the line count.
 */
#include "TvTestSupport.h"

#include "tv/TMemoryStream.h"
#include "tv/TOutlineViewer.h"
#include "tv/TScrollBar.h"
#include "tv/TWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The viewer handles nodes as raw void pointers, so each child lives in its own allocation: its
// address stays the same when the Children vector grows.
struct FakeNode {
    std::string Name;
    std::vector<std::unique_ptr<FakeNode>> Children;
    bool Expanded = false;
    // Returns the new child, not the parent, so chained calls go one level deeper each time.
    FakeNode* Add(const std::string& name) {
        Children.push_back(std::make_unique<FakeNode>());
        Children.back()->Name = name;
        return Children.back().get();
    }
};

// C: expanded; DOS (with UTIL) collapsed; WORK a leaf; GAMES (with DOOM, which has SAVE)
// collapsed.
class FakeOutline : public TOutlineViewer {
public:
    // Update asks for the tree through the virtual methods below, which need Root. Neither the
    // overrides nor Root can be used during the base constructor, so the call stands here, after
    // the tree is filled.
    explicit FakeOutline(const TRect& bounds, TScrollBar* vScrollBar = nullptr)
        : TOutlineViewer(bounds, nullptr, vScrollBar) {
        Root.Name = "C:";
        Root.Expanded = true;
        Root.Add("DOS")->Add("UTIL");
        Root.Add("WORK");
        Root.Add("GAMES")->Add("DOOM")->Add("SAVE");
        Update();
    }
    void* GetRoot() override { return &Root; }
    int GetNumChildren(void* node) override { return static_cast<int>(N(node)->Children.size()); }
    // An index outside the children gives null instead of reading past the vector.
    void* GetChild(void* node, int i) override {
        auto& c = N(node)->Children;
        return i >= 0 && i < static_cast<int>(c.size()) ? c[static_cast<std::size_t>(i)].get()
                                                        : nullptr;
    }
    std::string GetText(void* node) override { return N(node)->Name; }
    bool HasChildren(void* node) override { return !N(node)->Children.empty(); }
    // A leaf reports false even when Adjust has set its flag, so ovExpanded can be expected on
    // nodes with children alone.
    bool IsExpanded(void* node) override { return N(node)->Expanded && HasChildren(node); }
    // Counts each call, even one that leaves the flag as it was; the click test relies on this to
    // see that a leaf was not touched.
    void Adjust(void* node, bool expand) override {
        N(node)->Expanded = expand;
        ++Adjusts;
    }
    void Selected(int i) override { SelectedLines.push_back(i); }

    FakeNode Root;
    int Adjusts = 0;
    std::vector<int> SelectedLines;

private:
    static FakeNode* N(void* p) { return static_cast<FakeNode*>(p); }
};

struct OutlineFixture : ::testing::Test {
    // The outline is selected once its window is on the desktop, so that the keys the tests press
    // reach it.
    void SetUp() override {
        auto* win = new TWindow(TRect(0, 0, 40, 12), "Tree", wnNoNumber);
        // Interior: columns 1-38, rows 1-10 of the window, which sits at desktop row 0.
        Outline = new FakeOutline(TRect(1, 1, 39, 11));
        win->Insert(Outline);
        TProgram::DeskTop->Insert(win);
        Outline->Select();
        App.RunIdle();
    }
    std::string Line(int i) {
        // The desktop starts on screen row 1 below the menu bar.
        return App.Row(2 + i).substr(1, 20);
    }
    // Brings the expected text to the 20 columns that Line returns; a longer text would be cut.
    static std::string Pad(std::string s) {
        s.resize(20, ' ');
        return s;
    }
    tvtest::TestApp App;
    FakeOutline* Outline = nullptr;
};

} // namespace

// A line takes three columns for each level above it, then three for its own branch, then the
// text: DOS at level 1 starts in column 6. The bytes are DOS line-drawing characters: 0xC0 a
// corner, 0xC3 a tee, 0xC4 a horizontal bar. A plus sign replaces the last bar when a node has
// hidden children.
TEST_F(OutlineFixture, DrawsBranchGraphicsForExpandedBranches) {
    // The literal is split because a hex escape takes every hex digit that follows, and the C of
    // "C:" is one.
    EXPECT_EQ(Line(0), Pad("\xC0\xC4\xC4"
                           "C:"));
    EXPECT_EQ(Line(1), Pad("   \xC3\xC4+DOS"));
    EXPECT_EQ(Line(2), Pad("   \xC3\xC4\xC4WORK"));
    EXPECT_EQ(Line(3), Pad("   \xC0\xC4+GAMES"));
    EXPECT_EQ(Line(4), Pad(""));
    // Limit.Y is the number of visible lines: the root and its three children, without UTIL and
    // DOOM.
    EXPECT_EQ(Outline->Limit.Y, 4);
}

TEST_F(OutlineFixture, PlusMinusAndStarExpandAndCollapse) {
    App.Press(kbDown);
    App.Press('+');
    EXPECT_TRUE(Outline->Root.Children[0]->Expanded);
    EXPECT_EQ(Line(1), Pad("   \xC3\xC4\xC4"
                           "DOS"));
    // DOS has a later sibling, so its branch runs down past UTIL.
    EXPECT_EQ(Line(2), Pad("   \xB3  \xC0\xC4\xC4UTIL"));
    EXPECT_EQ(Outline->Limit.Y, 5);
    App.Press(kbGrayMinus);
    EXPECT_FALSE(Outline->Root.Children[0]->Expanded);
    EXPECT_EQ(Outline->Limit.Y, 4);
    // "*" on the root opens every level.
    App.Press(kbCtrlPgUp);
    App.Press('*');
    // Three lines more than the four at the start: UTIL, DOOM and SAVE.
    EXPECT_EQ(Outline->Limit.Y, 7);
    EXPECT_EQ(Line(6), Pad("         \xC0\xC4\xC4SAVE"));
    EXPECT_EQ(Outline->Foc, 0);
}

TEST_F(OutlineFixture, KeysMoveTheFocusWithinTheLines) {
    Outline->ExpandAll(Outline->GetRoot());
    Outline->Update();
    ASSERT_EQ(Outline->Limit.Y, 7);
    struct Step {
        std::uint16_t Key;
        int Foc;
    };
    // Home and End go to the top and bottom of the view, clamped to the lines there are.
    const Step steps[] = {{kbUp, 0},       {kbDown, 1}, {kbRight, 2},    {kbLeft, 1},
                          {kbCtrlPgDn, 6}, {kbDown, 6}, {kbCtrlPgUp, 0}, {kbEnd, 6},
                          {kbHome, 0},     {kbPgDn, 6}, {kbPgUp, 0}};
    // The steps build on each other: each key starts from the focus the key before it left.
    for (const Step& s : steps) {
        App.Press(s.Key);
        EXPECT_EQ(Outline->Foc, s.Foc) << "key " << std::hex << s.Key;
    }
}

TEST_F(OutlineFixture, ScrollsToKeepTheFocusInView) {
    Outline->ExpandAll(Outline->GetRoot());
    // Three rows for seven lines, so the last line can only be shown by scrolling.
    Outline->GrowTo(38, 3);
    Outline->Update();
    App.Press(kbCtrlPgDn);
    EXPECT_EQ(Outline->Foc, 6);
    EXPECT_EQ(Outline->Delta.Y, 4);
    App.RunIdle();
    EXPECT_EQ(Line(2), Pad("         \xC0\xC4\xC4SAVE"));
    App.Press(kbCtrlPgUp);
    EXPECT_EQ(Outline->Delta.Y, 0);
}

TEST(OutlineScrollBar, TheScrollBarFollowsTheFocus) {
    tvtest::TestApp app;
    auto* win = new TWindow(TRect(0, 0, 40, 5), "Tree", wnNoNumber);
    auto* bar = new TScrollBar(TRect(39, 1, 40, 4));
    win->Insert(bar);
    auto* outline = new FakeOutline(TRect(1, 1, 39, 4), bar);
    win->Insert(outline);
    TProgram::DeskTop->Insert(win);
    outline->Select();
    outline->ExpandAll(outline->GetRoot());
    outline->Update();
    app.Press(kbCtrlPgDn);
    EXPECT_EQ(bar->Value, 4);
    EXPECT_EQ(outline->Delta.Y, 4);
    EXPECT_EQ(app.Row(4).substr(1, 16), "         \xC0\xC4\xC4SAVE");
}

TEST_F(OutlineFixture, EnterCtrlEnterAndDoubleClickSelect) {
    App.Press(kbDown);
    App.Press(kbEnter);
    App.Press(kbCtrlEnter);
    App.DoubleClick(10, 4); // line 2, WORK
    EXPECT_EQ(Outline->SelectedLines, (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(Outline->Foc, 2);
}

TEST_F(OutlineFixture, ClickOnTheGraphicTogglesAndOnTheTextOnlyFocuses) {
    // Screen column 1 is the outline's column 0; line 1 (DOS) is screen row 3.
    App.Click(1 + 9, 3); // on the text
    EXPECT_EQ(Outline->Foc, 1);
    EXPECT_FALSE(Outline->Root.Children[0]->Expanded);
    App.Click(1 + 4, 3); // on the branch graphic
    EXPECT_TRUE(Outline->Root.Children[0]->Expanded);
    App.Click(1 + 4, 3);
    EXPECT_FALSE(Outline->Root.Children[0]->Expanded);
    App.Click(1 + 4, 4); // WORK has nothing to open
    EXPECT_EQ(Outline->Foc, 2);
    // Both calls come from the two clicks on the graphic of DOS; the click on WORK moved the focus
    // without calling Adjust.
    EXPECT_EQ(Outline->Adjusts, 2);
}

TEST_F(OutlineFixture, FirstThatVisitsLinesWithLevelLinesAndFlags) {
    Outline->ExpandAll(Outline->GetRoot());
    Outline->Update();
    struct Expect {
        const char* Text;
        int Level;
        // Bit n is set when the ancestor at level n has a later sibling and its vertical line must
        // run on. UTIL has 0x2 because DOS, at level 1, is followed by WORK; DOOM has 0 because
        // GAMES is the last child.
        std::uint64_t Lines;
        std::uint8_t Flags;
    };
    const Expect expected[] = {
        {"C:", 0, 0, ovLast | ovChildren | ovExpanded},
        {"DOS", 1, 0, ovChildren | ovExpanded},
        {"UTIL", 2, 0x2, ovLast},
        {"WORK", 1, 0, 0},
        {"GAMES", 1, 0, ovLast | ovChildren | ovExpanded},
        {"DOOM", 2, 0, ovLast | ovChildren | ovExpanded},
        {"SAVE", 3, 0, ovLast},
    };
    int seen = 0;
    Outline->ForEach(
        [&](void* node, int level, int position, std::uint64_t lines, std::uint8_t flags) {
            // Keeps the index inside the table. A failed ASSERT leaves just this callback, not the
            // test, and the line is then missing from seen.
            ASSERT_LT(position, 7);
            const Expect& e = expected[position];
            EXPECT_EQ(Outline->GetText(node), e.Text);
            EXPECT_EQ(level, e.Level) << e.Text;
            EXPECT_EQ(lines, e.Lines) << e.Text;
            EXPECT_EQ(flags, e.Flags) << e.Text;
            ++seen;
        });
    EXPECT_EQ(seen, 7);
    EXPECT_EQ(Outline->GetText(Outline->GetNode(4)), "GAMES");
    EXPECT_EQ(Outline->GetNode(7), nullptr);
    EXPECT_EQ(Outline->GetNode(-1), nullptr);
}

TEST_F(OutlineFixture, ColoursOfFocusedNormalAndCollapsedLines) {
    App.Press(kbDown); // DOS focused
    std::uint8_t focused = App.Attr(8, 3);
    std::uint8_t normal = App.Attr(8, 4);    // WORK
    std::uint8_t collapsed = App.Attr(8, 5); // GAMES text
    EXPECT_NE(focused, normal);
    EXPECT_NE(collapsed, normal);
    EXPECT_EQ(App.Attr(2, 5), normal); // the graphic of a collapsed node keeps the normal colour
    // Without the focus the focused line shows in the selected colour.
    Outline->SetState(sfFocused, false);
    EXPECT_NE(App.Attr(8, 3), focused);
}

TEST_F(OutlineFixture, IsNeverWrittenToAStream) {
    TMemoryStream s;
    s.Put(Outline);
    EXPECT_EQ(s.Status, stPutError);
}
