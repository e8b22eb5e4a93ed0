// Ownership, subview order, focus and Tab order of groups and windows.

#include "TvTestSupport.h"

#include "tv/Message.h"
#include "tv/TDialog.h"
#include "tv/TWindow.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Destructor counts by view id. The map outlives the views and is shared by the whole test
// program, so a test clears it before it counts.
std::map<int, int>& Deaths() {
    static std::map<int, int> deaths;
    return deaths;
}

// Selectable, so a view of this class can become the current one and its removal has to cope with
// that as well.
class CountedView : public TView {
public:
    CountedView(const TRect& r, int id) : TView(r), Id(id) { Options |= ofSelectable; }
    ~CountedView() override { ++Deaths()[Id]; }
    int Id;
};

class CountedGroup : public TGroup {
public:
    CountedGroup(const TRect& r, int id) : TGroup(r), Id(id) {}
    ~CountedGroup() override { ++Deaths()[Id]; }
    int Id;
};

// Goes through the four ways a view can end: with its owner, with a nested owner, by Destroy, and
// by a plain delete before or after leaving the group. A count of 0 would be a leak, a count of 2
// a double delete.
TEST(CoreGroup, DestroyedGroupDestroysEveryChildOnce) {
    Deaths().clear();
    {
        // Lives on the stack in its own block, so its destructor has run by the time the counts
        // are compared.
        CountedGroup outer({0, 0, 40, 10}, 1);
        outer.Insert(new CountedView({0, 0, 5, 1}, 2));
        auto* inner = new CountedGroup({5, 0, 20, 5}, 3);
        inner->Insert(new CountedView({0, 0, 5, 1}, 4));
        inner->Insert(new CountedView({0, 1, 5, 2}, 5));
        outer.Insert(inner);
        auto* removed = new CountedView({0, 5, 5, 6}, 6);
        outer.Insert(removed);
        outer.Remove(removed); // the caller owns it again
        // Asks with count() because operator[] would create the entry.
        EXPECT_EQ(Deaths().count(6), 0u);
        delete removed;
        auto* destroyed = new CountedView({0, 6, 5, 7}, 7);
        outer.Insert(destroyed);
        outer.Destroy(destroyed);
        auto* deletedDirectly = new CountedView({0, 7, 5, 8}, 8);
        outer.Insert(deletedDirectly);
        delete deletedDirectly; // leaves the group on its own
        // Views 2 and 3 remain. Views 4 and 5 belong to the inner group and are not counted here.
        EXPECT_EQ(outer.SubViewCount(), 2);
    }
    for (int id = 1; id <= 8; ++id)
        EXPECT_EQ(Deaths()[id], 1) << "view " << id;
}

// Insert puts a view in front, so after a and b the order from the front is b, a. InsertBefore
// then places c between them, giving b, c, a. Indexes count from the back: Last has 1 and First
// has the highest.
TEST(CoreGroup, IndexesFollowInsertionOrder) {
    TGroup g({0, 0, 10, 10});
    auto* a = new TView({0, 0, 1, 1});
    auto* b = new TView({0, 0, 1, 1});
    auto* c = new TView({0, 0, 1, 1});
    g.Insert(a);
    g.Insert(b);
    g.InsertBefore(c, a); // in front of a, behind b
    EXPECT_EQ(g.First(), b);
    EXPECT_EQ(g.Last, a);
    EXPECT_EQ(g.IndexOf(a), 1);
    EXPECT_EQ(g.IndexOf(c), 2);
    EXPECT_EQ(g.IndexOf(b), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(g.IndexOf(g.At(i)), i);
    // Valid indexes run from 1 to the number of subviews; both neighbours of that range give null.
    EXPECT_EQ(g.At(0), nullptr);
    EXPECT_EQ(g.At(4), nullptr);
    std::vector<TView*> order;
    // ForEach walks from front to back, the reverse of the index order.
    g.ForEach([&](TView* v) { order.push_back(v); });
    EXPECT_EQ(order, (std::vector<TView*>{b, c, a}));
}

// A window that deletes itself on a broadcast, as the file windows close on cmCloseAll.
class ClosingWindow : public TWindow {
public:
    ClosingWindow(const TRect& r) : TWindow(r, "W", wnNoNumber) {}
    void HandleEvent(TEvent& event) override {
        TWindow::HandleEvent(event);
        // Close comes last because it deletes this object; no member may be touched after it.
        if (event.What == evBroadcast && event.Message.Command == cmCloseAll) Close();
    }
};

// The group loses the view it is delivering to in the middle of the walk, so it has to find the
// next one before it hands the event over.
TEST(CoreGroup, BroadcastReachesEveryViewWhileTheyDeleteThemselves) {
    tvtest::TestApp app;
    for (int i = 0; i < 4; ++i)
        app.DeskTop->Insert(new ClosingWindow({i, i, i + 20, i + 8}));
    // Four windows and the desktop's background.
    EXPECT_EQ(app.DeskTop->SubViewCount(), 5);
    Message(app.DeskTop, evBroadcast, cmCloseAll, nullptr);
    EXPECT_EQ(app.DeskTop->SubViewCount(), 1); // the background
}

TEST(CoreGroup, MessageReturnsTheViewThatConsumedIt) {
    class Answering : public TView {
    public:
        using TView::TView;
        void HandleEvent(TEvent& event) override {
            // ClearEvent marks the event as used and leaves this view in it as the one that
            // answered; that is what Message hands back.
            if (event.What == evBroadcast && event.Message.Command == 3300) ClearEvent(event);
        }
    };
    TGroup g({0, 0, 10, 10});
    g.Insert(new TView({0, 0, 1, 1}));
    auto* answering = new Answering({0, 0, 1, 1});
    // Broadcasts are not in a plain view's mask; without this bit the group would pass the view by
    // and Message would return null.
    answering->EventMask |= evBroadcast;
    g.Insert(answering);
    EXPECT_EQ(Message(&g, evBroadcast, 3300, nullptr), answering);
    EXPECT_EQ(Message(&g, evBroadcast, 3301, nullptr), nullptr);
    EXPECT_EQ(Message(nullptr, evBroadcast, 3300, nullptr), nullptr);
}

struct FocusWindow {
    TWindow* Window;
    std::vector<TView*> Controls;
};

// Stacks four controls in one window, inserted in index order, with number 2 made unselectable
// before it goes in. The tests rely on controls 0, 1 and 3 being the Tab stops and on 3 being
// current at the start.
FocusWindow MakeFocusWindow(tvtest::TestApp& app) {
    FocusWindow f{new TWindow({0, 0, 30, 10}, "Focus", 1), {}};
    for (int i = 0; i < 4; ++i) {
        auto* v = new TView({2, 1 + i, 10, 2 + i});
        v->Options |= ofSelectable;
        f.Controls.push_back(v);
    }
    f.Controls[2]->Options &= static_cast<std::uint16_t>(~ofSelectable); // skipped by Tab
    for (TView* v : f.Controls)
        f.Window->Insert(v);
    app.DeskTop->Insert(f.Window);
    return f;
}

TEST(CoreGroup, TabFollowsInsertionOrderAndSkipsUnselectable) {
    tvtest::TestApp app;
    FocusWindow f = MakeFocusWindow(app);
    // The last selectable view inserted is current; Tab wraps to the first.
    EXPECT_EQ(f.Window->Current, f.Controls[3]);
    // Each step continues from the one before. From 3, Tab wraps to 0, goes to 1 and jumps over 2
    // to 3; Shift+Tab takes the same way back and wraps from 0 to 3.
    const struct {
        std::uint16_t Key;
        int Expected;
    } steps[] = {{kbTab, 0},      {kbTab, 1},      {kbTab, 3},
                 {kbShiftTab, 1}, {kbShiftTab, 0}, {kbShiftTab, 3}};
    for (const auto& s : steps) {
        app.Press(s.Key);
        EXPECT_EQ(f.Window->Current, f.Controls[static_cast<std::size_t>(s.Expected)]);
        EXPECT_TRUE(
            f.Controls[static_cast<std::size_t>(s.Expected)]->GetState(sfFocused | sfSelected));
    }
    // Moving the focus must also take it away from the old view, so exactly one control may still
    // carry the flag.
    int focused = 0;
    for (TView* v : f.Controls)
        focused += v->GetState(sfFocused) ? 1 : 0;
    EXPECT_EQ(focused, 1);
}

TEST(CoreGroup, FocusFollowsTheSelectedWindowOnly) {
    tvtest::TestApp app;
    FocusWindow first = MakeFocusWindow(app);
    FocusWindow second = MakeFocusWindow(app);
    EXPECT_TRUE(second.Window->GetState(sfActive));
    EXPECT_FALSE(first.Window->GetState(sfActive));
    EXPECT_FALSE(first.Controls[3]->GetState(sfFocused));
    EXPECT_TRUE(first.Controls[3]->GetState(sfSelected)); // selected in its window still
    // Both windows have the same bounds, so the change shows in the order and state flags and not
    // in their places.
    first.Window->Select();
    EXPECT_EQ(app.DeskTop->First(), first.Window); // windows come to the front when selected
    EXPECT_TRUE(first.Controls[3]->GetState(sfFocused));
    EXPECT_FALSE(second.Controls[3]->GetState(sfFocused));
}

TEST(CoreGroup, DisabledAndHiddenViewsAreSkippedAndHidingMovesTheFocus) {
    tvtest::TestApp app;
    FocusWindow f = MakeFocusWindow(app);
    // Control 3 is current, so Tab would go to 0; disabled, it is passed over and 1 is next.
    f.Controls[0]->SetState(sfDisabled, true);
    app.Press(kbTab);
    EXPECT_EQ(f.Window->Current, f.Controls[1]);
    // Hides the current view itself. The test leaves open which control takes over, as long as the
    // hidden one is neither current nor selected.
    f.Controls[1]->Hide();
    EXPECT_NE(f.Window->Current, f.Controls[1]);
    EXPECT_FALSE(f.Controls[1]->GetState(sfSelected));
}

TEST(CoreGroup, MouseClickSelectsTheViewUnderIt) {
    tvtest::TestApp app;
    FocusWindow f = MakeFocusWindow(app);
    // Controls sit at window rows 1..4, the window at desktop row 0 = screen row 1.
    const TPoint p = f.Controls[1]->MakeGlobal({0, 0});
    // The control's corner is at column 2, row 2 of the window, which makes screen position (2,
    // 3); the click lands one column inside.
    app.Click(p.X + 1, p.Y);
    EXPECT_EQ(f.Window->Current, f.Controls[1]);
}

TEST(CoreGroup, AltNumberSelectsTheNumberedWindow) {
    tvtest::TestApp app;
    auto* w1 = new TWindow({0, 0, 20, 6}, "One", 1);
    auto* w2 = new TWindow({5, 5, 25, 11}, "Two", 2);
    app.DeskTop->Insert(w1);
    app.DeskTop->Insert(w2);
    // Window 2 is current after its insertion, so this first key has to cause a real change.
    app.Press(kbAlt1);
    EXPECT_EQ(app.DeskTop->Current, w1);
    app.Press(kbAlt2);
    EXPECT_EQ(app.DeskTop->Current, w2);
    app.Press(kbAlt9); // no such window: nothing changes
    EXPECT_EQ(app.DeskTop->Current, w2);
}

} // namespace
