// Moving, resizing, zooming and closing windows; tiling and cascading; grow modes.

#include "TvTestSupport.h"

#include "tv/TFrame.h"
#include "tv/TWindow.h"

#include <gtest/gtest.h>

namespace {

// Leaves the command in the program's event queue. The tests call Pump afterwards to have it
// carried out.
void PostCommand(tvtest::TestApp& app, std::uint16_t command) {
    TEvent e;
    e.What = evCommand;
    e.Message.Command = command;
    app.PutEvent(e);
}

// The desktop owns the window from here on. The bounds are relative to the desktop, which starts
// at screen row 1, so a window at Y 3 has its title bar on screen row 4.
TWindow* AddWindow(tvtest::TestApp& app, const TRect& r, bool tileable = true) {
    auto* w = new TWindow(r, "W", wnNoNumber);
    if (tileable) w->Options |= ofTileable;
    app.DeskTop->Insert(w);
    return w;
}

// Starts from {5, 3, 35, 13} in each case. Two steps right and one down give {7, 4, 37, 14}; with
// either Shift key held, only the right and bottom edges move. Thirty steps left with Shift stop
// at a width of 16, since 5 + 16 = 21, and four steps up from row 3 stop at 0 with the height
// kept.
TEST(CoreWindow, ResizeCommandMovesWithArrowsAndResizesWithShiftArrows) {
    struct Step {
        std::uint16_t Key;
        std::uint8_t Shift;
    };
    struct Case {
        const char* Name;
        std::vector<Step> Keys;
        TRect Expected;
    } cases[] = {
        {"move", {{kbRight, 0}, {kbRight, 0}, {kbDown, 0}, {kbEnter, 0}}, {7, 4, 37, 14}},
        {"grow", {{kbRight, kbLeftShift}, {kbDown, kbRightShift}, {kbEnter, 0}}, {5, 3, 36, 14}},
        {"shrink to the minimum", std::vector<Step>(30, {kbLeft, kbLeftShift}), {5, 3, 21, 13}},
        {"escape restores", {{kbRight, 0}, {kbDown, kbLeftShift}, {kbEsc, 0}}, {5, 3, 35, 13}},
        {"top edge is a limit",
         {{kbUp, 0}, {kbUp, 0}, {kbUp, 0}, {kbUp, 0}, {kbEnter, 0}},
         {5, 0, 35, 10}},
    };
    for (Case& c : cases) {
        // A new program for each case, so no window or leftover key reaches the next one.
        tvtest::TestApp app;
        TWindow* w = AddWindow(app, {5, 3, 35, 13});
        // The drag lasts until Enter or Esc. The shrinking case ends with an arrow key, so it gets
        // an Enter here to finish.
        if (c.Keys.back().Key != kbEnter && c.Keys.back().Key != kbEsc)
            c.Keys.push_back({kbEnter, 0});
        // The command has to come before the keys: it starts the drag, which then reads the arrows
        // itself.
        PostCommand(app, cmResize);
        for (const Step& s : c.Keys)
            app.Queue(s.Key, s.Shift);
        app.Pump();
        EXPECT_EQ(w->GetBounds(), c.Expected) << c.Name;
        EXPECT_FALSE(w->GetState(sfDragging)) << c.Name;
    }
}

TEST(CoreWindow, MouseDragsTheTitleBarAndTheCorner) {
    tvtest::TestApp app;
    TWindow* w = AddWindow(app, {5, 3, 35, 13}); // screen rows 4..13
    // The grab point moves by 5 columns and 4 rows, and the window moves by the same amount.
    app.Drag({15, 4}, {20, 8});
    EXPECT_EQ(w->GetBounds(), TRect(10, 7, 40, 17));
    // Dragging the corner by 5 columns and 2 rows moves the right and bottom edges and leaves the
    // origin alone.
    app.Drag({39, 17}, {44, 19}); // the bottom-right corner, now at screen (39, 17)
    EXPECT_EQ(w->GetBounds(), TRect(10, 7, 45, 19));
    // The desktop's top row stays reachable: dragging above it stops there.
    app.Drag({20, 8}, {20, 0});
    EXPECT_EQ(w->Origin.Y, 0);
}

TEST(CoreWindow, ZoomFillsTheDesktopAndReturns) {
    tvtest::TestApp app;
    TWindow* w = AddWindow(app, {5, 3, 35, 13});
    PostCommand(app, cmZoom);
    app.Pump();
    EXPECT_EQ(w->GetBounds(), app.DeskTop->GetExtent());
    // The zoomed window starts at the top of the desktop, so its title bar is on screen row 1. The
    // double click must bring back the bounds from before the zoom.
    app.DoubleClick(20, 1); // on the title bar
    EXPECT_EQ(w->GetBounds(), TRect(5, 3, 35, 13));
}

TEST(CoreWindow, CloseIconAndCloseCommandCloseTheWindow) {
    tvtest::TestApp app;
    AddWindow(app, {5, 3, 35, 13});
    // The window starts at column 5, so the icon covers screen columns 7 to 9 and the click lands
    // in its middle.
    app.Click(8, 4); // [■] at columns 2..4 of the frame
    // The one subview left is the desktop's background.
    EXPECT_EQ(app.DeskTop->SubViewCount(), 1);
    TWindow* w = AddWindow(app, {5, 3, 35, 13});
    // The complement is computed as an int, hence the cast back to the width of Flags.
    w->Flags &= static_cast<std::uint8_t>(~wfClose);
    PostCommand(app, cmClose);
    app.Pump();
    EXPECT_EQ(app.DeskTop->SubViewCount(), 2); // a window without wfClose stays
}

TEST(CoreWindow, SelectedWindowEnablesTheWindowCommands) {
    tvtest::TestApp app;
    // With no window on the desktop the command starts out disabled, so the checks below see a
    // real change.
    EXPECT_FALSE(TView::CommandEnabled(cmClose));
    TWindow* w = AddWindow(app, {5, 3, 35, 13});
    for (std::uint16_t c : {cmClose, cmZoom, cmResize, cmNext, cmPrev})
        EXPECT_TRUE(TView::CommandEnabled(c));
    app.DeskTop->Destroy(w);
    for (std::uint16_t c : {cmClose, cmZoom, cmResize})
        EXPECT_FALSE(TView::CommandEnabled(c));
}

// The desktop is 80 by 23. Two or three windows are stacked at full width; four or five use two
// columns, filled from top to bottom, with the odd window going to the right one. Uneven heights
// come from rounding down: for three rows the edges are 23 / 3 = 7 and 46 / 3 = 15.
TEST(CoreWindow, TileArrangesWithoutOverlapInTheClassicGrid) {
    struct Case {
        int Count;
        std::vector<TRect> Expected; // in insertion order
    } cases[] = {
        {1, {{0, 0, 80, 23}}},
        {2, {{0, 0, 80, 11}, {0, 11, 80, 23}}},
        {3, {{0, 0, 80, 7}, {0, 7, 80, 15}, {0, 15, 80, 23}}},
        {4, {{0, 0, 40, 11}, {0, 11, 40, 23}, {40, 0, 80, 11}, {40, 11, 80, 23}}},
        {5, {{0, 0, 40, 11}, {0, 11, 40, 23}, {40, 0, 80, 7}, {40, 7, 80, 15}, {40, 15, 80, 23}}},
    };
    for (const Case& c : cases) {
        tvtest::TestApp app;
        std::vector<TWindow*> windows;
        for (int i = 0; i < c.Count; ++i)
            windows.push_back(AddWindow(app, {i, i, i + 30, i + 10}));
        // Inserted last and therefore in front, yet it must neither move nor take up a cell of the
        // grid.
        TWindow* fixed = AddWindow(app, {50, 2, 70, 9}, false);
        PostCommand(app, cmTile);
        app.Pump();
        for (int i = 0; i < c.Count; ++i)
            EXPECT_EQ(windows[static_cast<std::size_t>(i)]->GetBounds(),
                      c.Expected[static_cast<std::size_t>(i)])
                << c.Count << " windows, window " << i;
        EXPECT_EQ(fixed->GetBounds(), TRect(50, 2, 70, 9)); // not tileable: left alone
    }
}

// Each arranged window starts one column and one row further in, while the bottom-right corner
// stays at that of the desktop. The hidden window uses up no step, so the third window lands at
// (1, 1) and not at (2, 2).
TEST(CoreWindow, CascadeStepsEachWindowOneFurtherIn) {
    tvtest::TestApp app;
    std::vector<TWindow*> windows;
    for (int i = 0; i < 3; ++i)
        windows.push_back(AddWindow(app, {10, 5, 40, 15}));
    windows[1]->Hide(); // hidden windows are not arranged
    PostCommand(app, cmCascade);
    app.Pump();
    EXPECT_EQ(windows[0]->GetBounds(), TRect(0, 0, 80, 23));
    EXPECT_EQ(windows[1]->GetBounds(), TRect(10, 5, 40, 15));
    EXPECT_EQ(windows[2]->GetBounds(), TRect(1, 1, 80, 23));
}

TEST(CoreWindow, SubviewsFollowTheirGrowModesWhenTheWindowIsResized) {
    // Wider than the usual 80 columns, so the window has room to grow to 85.
    tvtest::TestApp app(100, 30);
    auto* w = new TWindow({0, 0, 75, 16}, "C:", wnNoNumber);
    struct Part {
        TRect Bounds;
        std::uint8_t Grow;
        TRect Expected; // after growing by 10 columns and 4 rows
    } parts[] = {
        {{1, 1, 24, 15}, gfGrowHiY, {1, 1, 24, 19}},
        {{24, 1, 25, 15}, gfGrowHiY, {24, 1, 25, 19}},
        {{2, 15, 23, 16}, gfGrowLoY | gfGrowHiY, {2, 19, 23, 20}},
        {{25, 1, 74, 12}, gfGrowHiX | gfGrowHiY, {25, 1, 84, 16}},
        {{74, 1, 75, 12}, gfGrowLoX | gfGrowHiX | gfGrowHiY, {84, 1, 85, 16}},
        {{27, 13, 74, 14}, gfGrowHiX | gfGrowLoY | gfGrowHiY, {27, 17, 84, 18}},
    };
    std::vector<TView*> views;
    for (const Part& p : parts) {
        auto* v = new TView(p.Bounds);
        v->GrowMode = p.Grow;
        w->Insert(v);
        views.push_back(v);
    }
    app.DeskTop->Insert(w);
    // From 75 by 16 to 85 by 20. An edge moves only if its flag is set: with gfGrowLoY and
    // gfGrowHiY both set a view slides down 4 rows, while gfGrowHiY alone makes it 4 rows taller.
    w->GrowTo(85, 20);
    for (std::size_t i = 0; i < views.size(); ++i)
        EXPECT_EQ(views[i]->GetBounds(), parts[i].Expected) << i;
    EXPECT_EQ(w->Frame->GetBounds(), TRect(0, 0, 85, 20));
}

TEST(CoreWindow, TerminalResizeResizesTheProgramAndDesktop) {
    tvtest::TestApp app(80, 25);
    app.Terminal().ResizeTo(100, 40);
    // The new size is not picked up by ResizeTo alone. The idle pass and the request for an event
    // let the program notice it; the event itself is not looked at.
    app.RunIdle();
    TEvent e;
    app.GetEvent(e);
    EXPECT_EQ(app.GetBounds(), TRect(0, 0, 100, 40));
    // One row above and one below stay outside the desktop, so 40 terminal rows leave rows 1 to
    // 38.
    EXPECT_EQ(app.DeskTop->GetBounds(), TRect(0, 1, 100, 39));
    EXPECT_EQ(app.Row(20), std::string(100, '\xB0'));

    // A very wide terminal is covered to its last column, zoomed windows included.
    app.Terminal().ResizeTo(300, 30);
    app.RunIdle();
    app.GetEvent(e);
    EXPECT_EQ(app.DeskTop->GetBounds(), TRect(0, 1, 300, 29));
    EXPECT_EQ(app.Row(20), std::string(300, '\xB0'));
    TWindow* w = AddWindow(app, {0, 0, 40, 10});
    PostCommand(app, cmZoom);
    app.Pump();
    EXPECT_EQ(w->GetBounds(), TRect(0, 0, 300, 28));
    // The top-right corner of the active frame must sit in the last column, 299, on the desktop's
    // first screen row.
    EXPECT_EQ(app.Char(299, 1), '\xBB');
}

} // namespace

namespace {

// From front to back the windows start as c, b, a. cmNext makes that a, c, b, and cmPrev turns it
// back into c, b, a.
TEST(CoreWindow, NextAndPrevRotateTheWindows) {
    tvtest::TestApp app;
    TWindow* a = AddWindow(app, {0, 0, 30, 10});
    TWindow* b = AddWindow(app, {5, 2, 35, 12});
    TWindow* c = AddWindow(app, {10, 4, 40, 14});
    PostCommand(app, cmNext); // the backmost window comes to the front
    app.Pump();
    EXPECT_EQ(app.DeskTop->Current, a);
    EXPECT_EQ(app.DeskTop->First(), a);
    PostCommand(app, cmPrev); // the front window goes to the back
    app.Pump();
    EXPECT_EQ(app.DeskTop->Current, c);
    // Positions count from the back, with the background at 1.
    EXPECT_EQ(app.DeskTop->IndexOf(a), 2); // just in front of the background
    EXPECT_NE(b, nullptr);
}

} // namespace

namespace {

TEST(CoreWindow, OnlyTheFrontWindowKeepsAnActiveFrameAfterNextAndPrev) {
    // Two windows side by side: the top-left corner tells a double (active) frame from a single.
    tvtest::TestApp app;
    AddWindow(app, {0, 0, 40, 10});
    AddWindow(app, {0, 10, 40, 20});
    // With two windows each of these commands swaps front and back, so the active frame has to
    // change places every time.
    for (std::uint16_t command : {cmNext, cmPrev, cmPrev, cmNext}) {
        PostCommand(app, command);
        app.Pump();
        // The first window covers screen rows 1 to 10 and the second starts at row 11, so neither
        // hides the other's corner.
        const char top = app.Char(0, 1);
        const char bottom = app.Char(0, 11);
        // Comparing the two results fails both when two frames are drawn active and when none is.
        EXPECT_NE(top == '\xC9', bottom == '\xC9') << "after command " << command;
    }
}

} // namespace
