// Scroll bars, scrollers and list viewers: keys, mouse, and how they follow each other.

#include "TvTestSupport.h"

#include "tv/TDialog.h"
#include "tv/TListViewer.h"
#include "tv/TScrollBar.h"
#include "tv/TScroller.h"
#include "tv/TWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class NumberList : public TListViewer {
public:
    using TListViewer::TListViewer;
    std::string GetText(int item, int maxLen) override {
        std::string s = "item " + std::to_string(item);
        return s.substr(0, static_cast<std::size_t>(maxLen));
    }
};

// Counts the cmListItemSelected broadcasts that reach the window.
class ListWindow : public TWindow {
public:
    ListWindow() : TWindow({0, 0, 30, 12}, "List", wnNoNumber) {
        Bar = StandardScrollBar(sbVertical);
        List = new NumberList({1, 1, 29, 11}, 1, nullptr, Bar); // ten rows
        Insert(List);
        List->SetRange(50);
    }
    void HandleEvent(TEvent& e) override {
        TWindow::HandleEvent(e);
        if (e.What == evBroadcast && e.Message.Command == cmListItemSelected) {
            ++Selections;
            ClearEvent(e);
        }
    }
    TScrollBar* Bar;
    NumberList* List;
    int Selections = 0;
};

TEST(CoreList, KeysMoveTheFocusWithinTheRange) {
    struct Case {
        std::vector<std::uint16_t> Keys;
        int Focused, Top;
    } cases[] = {
        {{kbDown, kbDown}, 2, 0},
        {{kbUp}, 0, 0},
        {{kbPgDn}, 10, 1},
        {{kbPgDn, kbPgDn, kbPgUp}, 10, 10},
        {{kbCtrlPgDn}, 49, 40},
        {{kbCtrlPgDn, kbDown}, 49, 40},
        {{kbCtrlPgDn, kbCtrlPgUp}, 0, 0},
        {{kbPgDn, kbHome}, 1, 1},
        {{kbEnd}, 9, 0},
    };
    for (const Case& c : cases) {
        tvtest::TestApp app;
        auto* w = new ListWindow;
        app.DeskTop->Insert(w);
        for (std::uint16_t k : c.Keys)
            app.Press(k);
        EXPECT_EQ(w->List->Focused, c.Focused);
        EXPECT_EQ(w->List->TopItem, c.Top);
        EXPECT_EQ(w->Bar->Value, c.Focused); // the scroll bar follows
    }
}

TEST(CoreList, ShowsItemsAndHighlightsTheFocusedOne) {
    tvtest::TestApp app;
    auto* d = new TDialog({0, 0, 30, 12}, "List");
    auto* list = new NumberList({1, 1, 29, 11}, 1, nullptr, nullptr);
    d->Insert(list);
    list->SetRange(50);
    app.DeskTop->Insert(d);
    app.Press(kbDown);
    EXPECT_EQ(app.Row(2).substr(1, 8), " item 0 ");
    EXPECT_EQ(app.Row(3).substr(1, 8), " item 1 ");
    EXPECT_EQ(app.Attr(2, 2), 0x30); // normal
    EXPECT_EQ(app.Attr(2, 3), 0x2F); // focused
}

TEST(CoreList, SpaceAndDoubleClickSelectAnItem) {
    tvtest::TestApp app;
    auto* w = new ListWindow;
    app.DeskTop->Insert(w);
    app.Press(kbSpace);
    EXPECT_EQ(w->Selections, 1);
    EXPECT_EQ(w->List->Focused, 0); // the focus does not move
    app.Click(5, 5);                // list row 3
    EXPECT_EQ(w->List->Focused, 3);
    EXPECT_EQ(w->Selections, 1);
    app.DoubleClick(5, 6);
    EXPECT_EQ(w->List->Focused, 4);
    EXPECT_EQ(w->Selections, 2);
}

TEST(CoreList, ScrollBarClicksAndRangeChangesMoveTheList) {
    tvtest::TestApp app;
    auto* w = new ListWindow;
    app.DeskTop->Insert(w);
    // The bar is at column 29, screen rows 2..11; its down arrow is the last cell.
    app.Click(29, 11);
    EXPECT_EQ(w->Bar->Value, 1);
    EXPECT_EQ(w->List->Focused, 1);
    app.Click(29, 9); // page area below the indicator
    EXPECT_EQ(w->List->Focused, 1 + w->Bar->PgStep);
    int indicator = 2;
    while (indicator < 11 && app.Char(29, indicator) != '\xFE')
        ++indicator;
    ASSERT_LT(indicator, 11);
    app.Drag({29, indicator}, {29, 10}); // the indicator to the bottom
    EXPECT_EQ(w->Bar->Value, 49);
    EXPECT_EQ(w->List->Focused, 49);
    w->List->SetRange(3);
    EXPECT_EQ(w->List->Focused, 2);
    EXPECT_EQ(w->Bar->Max, 2);
    w->List->SetRange(0);
    EXPECT_EQ(w->List->Focused, 0);
    app.Flush();
    EXPECT_EQ(app.Row(2).substr(2, 7), "<empty>");
}

TEST(CoreList, ScrollBarKeysAndStepsKeepValueInRange) {
    TScrollBar bar({0, 0, 1, 10});
    bar.SetParams(5, 0, 20, 4, 1);
    struct Case {
        int Part, Expected;
    } cases[] = {{sbUpArrow, 4}, {sbDownArrow, 6}, {sbPageUp, 1}, {sbPageDown, 9}};
    for (const Case& c : cases) {
        bar.SetValue(5);
        bar.SetValue(bar.Value + bar.ScrollStep(c.Part));
        EXPECT_EQ(bar.Value, c.Expected);
    }
    bar.SetValue(100);
    EXPECT_EQ(bar.Value, 20);
    bar.SetValue(-3);
    EXPECT_EQ(bar.Value, 0);
    bar.SetRange(10, 5); // a maximum below the minimum is raised to it
    EXPECT_EQ(bar.Min, 10);
    EXPECT_EQ(bar.Max, 10);
    EXPECT_EQ(bar.Value, 10);
}

TEST(CoreList, TheWheelScrollsTheListAndTheScrollerUnderThePointer) {
    tvtest::TestApp app;
    auto* w = new ListWindow;
    app.DeskTop->Insert(w);
    auto* other = new TWindow({40, 1, 80, 13}, "", wnNoNumber);
    TScrollBar* v = other->StandardScrollBar(sbVertical);
    auto* s = new TScroller({1, 1, 39, 11}, nullptr, v);
    other->Insert(s);
    app.DeskTop->Insert(other);
    s->SetLimit(38, 50);

    // Over the list of the window behind: it scrolls without coming to the front.
    app.Wheel(10, 5, 1);
    EXPECT_EQ(w->List->Focused, WheelLines);
    app.Wheel(10, 5, 1);
    app.Wheel(10, 5, 1);
    app.Wheel(10, 5, 1);
    EXPECT_EQ(w->List->Focused, 4 * WheelLines);
    EXPECT_EQ(w->List->TopItem, 4 * WheelLines - 9) << "the list scrolled with its focus";
    app.Wheel(10, 5, -1);
    EXPECT_EQ(w->List->Focused, 3 * WheelLines);
    EXPECT_EQ(app.DeskTop->Current, other);
    // Over the scroller and over its scroll bar; both stop at the ends.
    app.Wheel(60, 6, 1);
    EXPECT_EQ(s->Delta.Y, WheelLines);
    app.Wheel(79, 6, 1);
    EXPECT_EQ(s->Delta.Y, 2 * WheelLines);
    for (int i = 0; i < 20; ++i)
        app.Wheel(60, 6, 1);
    EXPECT_EQ(s->Delta.Y, 50 - 10);
    for (int i = 0; i < 20; ++i)
        app.Wheel(60, 6, -1);
    EXPECT_EQ(s->Delta.Y, 0);
    // Over a frame nothing scrolls.
    app.Wheel(0, 5, 1);
    EXPECT_EQ(w->List->Focused, 3 * WheelLines);
}

// Draws the column and row of its offset at its top-left corner.
class OffsetScroller : public TScroller {
public:
    using TScroller::TScroller;
    void Draw() override {
        ++Draws;
        TScroller::Draw();
    }
    int Draws = 0;
};

TEST(CoreList, ScrollerFollowsItsScrollBarsAndSetsTheirRanges) {
    tvtest::TestApp app;
    auto* w = new TWindow({0, 0, 40, 12}, "", wnNoNumber);
    TScrollBar* h = w->StandardScrollBar(sbHorizontal);
    TScrollBar* v = w->StandardScrollBar(sbVertical);
    auto* s = new OffsetScroller({1, 1, 39, 11}, h, v); // 38 by 10
    w->Insert(s);
    app.DeskTop->Insert(w);
    s->SetLimit(100, 50);
    EXPECT_EQ(h->Max, 100 - 38);
    EXPECT_EQ(v->Max, 50 - 10);
    EXPECT_EQ(v->PgStep, 9);
    const int draws = s->Draws;
    v->SetValue(7);
    EXPECT_EQ(s->Delta, TPoint(0, 7));
    EXPECT_GT(s->Draws, draws);
    s->ScrollTo(5, 40);
    EXPECT_EQ(s->Delta, TPoint(5, 40));
    s->ScrollTo(500, 500); // clamped by the bars
    EXPECT_EQ(s->Delta, TPoint(62, 40));
    // Scroll bars show only while the scroller is selected in the active window.
    auto* other = new TWindow({10, 5, 50, 15}, "", wnNoNumber);
    app.DeskTop->Insert(other);
    EXPECT_FALSE(v->GetState(sfVisible));
    w->Select();
    EXPECT_TRUE(v->GetState(sfVisible));
}

} // namespace
