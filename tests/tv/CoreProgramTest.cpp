// The program: modal execution, dialogs' Esc and Enter, command sets, the idle rule, mouse
// clicks and repeats, ValidView.

#include "TvTestSupport.h"

#include "dos/Dos.h"
#include "tv/Message.h"
#include "tv/TDialog.h"
#include "tv/TWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// A default button in miniature: Enter's cmDefault broadcast presses it.
class DefaultButton : public TView {
public:
    DefaultButton(const TRect& r, std::uint16_t command) : TView(r), Command(command) {
        // Enter arrives as a broadcast, which a view does not receive unless its mask asks for it.
        EventMask |= evBroadcast;
    }
    // Puts its command in the event queue instead of acting on it, so the dialog meets it as an
    // ordinary command on the next pass of its loop. Clearing the broadcast keeps a second default
    // button from answering too.
    void HandleEvent(TEvent& event) override {
        TView::HandleEvent(event);
        if (event.What == evBroadcast && event.Message.Command == cmDefault) {
            TEvent e;
            e.What = evCommand;
            e.Message.Command = Command;
            PutEvent(e);
            ClearEvent(event);
        }
    }
    std::uint16_t Command;
};

// Exchanges one 16-bit value with the dialog's data record.
class WordField : public TView {
public:
    WordField(const TRect& r) : TView(r) { Options |= ofSelectable; }
    // The group uses this size to step through the record: with two fields, the first takes bytes
    // 0 and 1 and the second bytes 2 and 3.
    std::size_t DataSize() override { return sizeof(Value); }
    void GetData(void* rec) override { std::memcpy(rec, &Value, sizeof(Value)); }
    void SetData(const void* rec) override { std::memcpy(&Value, rec, sizeof(Value)); }
    std::uint16_t Value = 0;
};

// Esc becomes cmCancel in the dialog itself. Enter takes a longer way: the dialog broadcasts
// cmDefault, the button queues cmOK, and that command ends the modal loop and becomes the result.
TEST(CoreProgram, DialogEndsWithEscEnterAndItsCommands) {
    struct Case {
        std::uint16_t Key;
        std::uint16_t Expected;
    } cases[] = {{kbEsc, cmCancel}, {kbEnter, cmOK}};
    for (const Case& c : cases) {
        tvtest::TestApp app;
        auto* d = new TDialog({0, 0, 30, 8}, "Ask");
        d->Insert(new DefaultButton({2, 5, 12, 6}, cmOK));
        app.Queue(c.Key);
        EXPECT_EQ(app.ExecView(d), c.Expected);
        EXPECT_EQ(d->Owner, nullptr); // taken out again
        EXPECT_FALSE(d->GetState(sfModal));
        // ExecView takes the dialog out of the desktop but leaves it to the caller to delete.
        delete d;
    }
}

TEST(CoreProgram, ExecuteDialogExchangesDataOnlyWhenNotCancelled) {
    for (std::uint16_t key : {kbEnter, kbEsc}) {
        tvtest::TestApp app;
        auto* d = new TDialog({0, 0, 30, 8}, "Data");
        auto* a = new WordField({2, 2, 8, 3});
        auto* b = new WordField({2, 3, 8, 4});
        // The order of insertion is the order in the record: a holds rec[0], b holds rec[1].
        d->Insert(a);
        d->Insert(b);
        // cmYes ends a dialog as cmOK does, and any result other than cmCancel copies the data
        // back.
        d->Insert(new DefaultButton({2, 5, 12, 6}, cmYes));
        std::uint16_t rec[2] = {7, 9};
        // Whatever the dialog holds when it ends is what comes back.
        class Bump : public TView {
        public:
            Bump(WordField* f) : TView({0, 0, 1, 1}), Field(f) { EventMask |= evBroadcast; }
            void HandleEvent(TEvent& e) override {
                if (e.What == evBroadcast && e.Message.Command == cmDefault) Field->Value = 42;
            }
            WordField* Field;
        };
        // Inserted after the button and so in front of it. It sees cmDefault before the button
        // clears the event, and the field holds 42 by the time the dialog ends.
        d->Insert(new Bump(b));
        app.Queue(key);
        // The dialog is disposed of inside the call, so there is no delete here and d, a and b
        // must not be used afterwards.
        const std::uint16_t result = app.ExecuteDialog(d, rec);
        if (key == kbEnter) {
            EXPECT_EQ(result, cmYes);
            EXPECT_EQ(rec[0], 7);
            EXPECT_EQ(rec[1], 42);
        } else {
            EXPECT_EQ(result, cmCancel);
            EXPECT_EQ(rec[1], 9);
        }
    }
}

TEST(CoreProgram, NestedModalViewsEndInnermostFirst) {
    tvtest::TestApp app;
    class Outer : public TDialog {
    public:
        using TDialog::TDialog;
        // Runs a second modal loop from inside an event handler. The outer loop stands still until
        // ExecView returns, so the first Esc can reach the inner dialog alone.
        void HandleEvent(TEvent& e) override {
            if (e.What == evCommand && e.Message.Command == 200) {
                auto* inner = new TDialog({5, 5, 25, 10}, "Inner");
                InnerResult = TProgram::Application->ExecView(inner);
                delete inner;
                // The command has been dealt with; left as it is, it would travel on as
                // unanswered.
                ClearEvent(e);
                return;
            }
            TDialog::HandleEvent(e);
        }
        std::uint16_t InnerResult = 0;
    };
    auto* outer = new Outer({0, 0, 40, 12}, "Outer");
    TEvent open;
    open.What = evCommand;
    open.Message.Command = 200;
    // An event given to PutEvent is fetched before queued keys, so the inner dialog is open when
    // the first Esc is read.
    app.PutEvent(open);
    app.Queue(kbEsc); // ends the inner dialog
    app.Queue(kbEsc); // then the outer one
    EXPECT_EQ(app.ExecView(outer), cmCancel);
    EXPECT_EQ(outer->InnerResult, cmCancel);
    // Each ExecView restores the top view it found, and before the outer one there was none.
    EXPECT_EQ(TView::TheTopView, nullptr);
    delete outer;
}

TEST(CoreProgram, ValidViewDisposesOfInvalidViewsAndLowMemory) {
    tvtest::TestApp app;
    class Refusing : public TWindow {
    public:
        // The flag belongs to the test and outlives the window, so the destructor can still report
        // through it.
        Refusing(bool* gone) : TWindow({0, 0, 20, 6}, "", wnNoNumber), Gone(gone) {}
        ~Refusing() override { *Gone = true; }
        // Refuses cmValid alone, the command ValidView asks with after construction; closing and
        // other questions are still allowed.
        bool Valid(std::uint16_t command) override { return command != cmValid; }
        bool* Gone;
    };
    bool gone = false;
    EXPECT_EQ(app.InsertWindow(new Refusing(&gone)), nullptr);
    EXPECT_TRUE(gone);
    // Null passes straight through, so a failed construction can be handed on without a test of
    // its own.
    EXPECT_EQ(app.ValidView(nullptr), nullptr);

    class MemoryApp : public tvtest::TestApp {
    public:
        // Counts the report in place of the application's own reaction.
        void OutOfMemory() override { ++Reports; }
        int Reports = 0;
    } lowApp;
    ::setenv("RUX_HEAP_BYTES", "100", 1);
    // The reset follows each change of the variable, so that the budget is worked out again; the
    // second reset lets the last window through.
    dos::BudgetReset();
    EXPECT_EQ(lowApp.ValidView(new TWindow({0, 0, 20, 6}, "", wnNoNumber)), nullptr);
    EXPECT_EQ(lowApp.Reports, 1);
    ::unsetenv("RUX_HEAP_BYTES");
    dos::BudgetReset();
    auto* ok = new TWindow({0, 0, 20, 6}, "", wnNoNumber);
    EXPECT_EQ(lowApp.ValidView(ok), ok);
    delete ok;
}

TEST(CoreProgram, CommandSetChangesAreBroadcastOnceFromIdle) {
    tvtest::TestApp app;
    class Listener : public TView {
    public:
        Listener() : TView({0, 0, 1, 1}) { EventMask |= evBroadcast; }
        void HandleEvent(TEvent& e) override {
            if (e.What == evBroadcast && e.Message.Command == cmCommandSetChanged) ++Count;
        }
        int Count = 0;
    };
    auto* listener = new Listener;
    app.DeskTop->Insert(listener);
    // Lets any change left over from start-up go out first, so the count starts from a quiet
    // state.
    app.RunIdle();
    listener->Count = 0;
    // Two separate changes before the next idle pass share one broadcast.
    TView::DisableCommand(107);
    TView::DisableCommands({103, 104});
    EXPECT_FALSE(TView::CommandEnabled(107));
    EXPECT_FALSE(TView::CommandEnabled(104));
    EXPECT_TRUE(TView::CommandEnabled(105));
    EXPECT_TRUE(TView::CommandEnabled(3100)); // above 255: always enabled
    TView::DisableCommand(3100);
    EXPECT_TRUE(TView::CommandEnabled(3100));
    // The first pass sends the broadcast and drops the mark; the other two find nothing to report.
    app.RunIdle(3);
    EXPECT_EQ(listener->Count, 1);
    TView::DisableCommand(107); // no change: no broadcast
    app.RunIdle();
    EXPECT_EQ(listener->Count, 1);
    TView::EnableCommand(107);
    app.RunIdle();
    EXPECT_EQ(listener->Count, 2);
}

TEST(CoreProgram, CommandSetsHoldTheCommandsUpTo255) {
    TCommandSet s{1, 2, 300};
    EXPECT_TRUE(s.Has(1));
    EXPECT_FALSE(s.Has(3));
    EXPECT_FALSE(s.Has(300)); // outside the set's range
    // 300 was not stored, so the set is now {2}. That is why its intersection with {5} is empty.
    s -= 1;
    EXPECT_FALSE(s.Has(1));
    EXPECT_TRUE((s | TCommandSet{5}).Has(5));
    EXPECT_TRUE((s & TCommandSet{5}).IsEmpty());
}

// Raises the "more work" flag on the first few idle ticks it gets.
class Worker : public TView {
public:
    explicit Worker(int ticks) : TView({0, 0, 1, 1}), Left(ticks) { EventMask |= evIdleTick; }
    // With 3 ticks to do, the first and second ask for another pass and the third does not. The
    // event is left uncleared, so other workers get the same tick.
    void HandleEvent(TEvent& e) override {
        if (e.What == evIdleTick && Left > 0) {
            --Left;
            ++Done;
            if (Left > 0) TProgram::RequestIdleWork();
        }
    }
    int Left;
    int Done = 0;
};

class TickingApp : public tvtest::TestApp {
public:
    void Idle() override {
        TestApp::Idle();
        TEvent e;
        e.What = evIdleTick;
        // Hands the tick straight to the desktop instead of queueing it, so GetEvent still returns
        // evNothing for an idle pass.
        DeskTop->HandleEvent(e);
    }
};

TEST(CoreProgram, IdlePassesRunBackToBackWhileAViewHasWork) {
    TickingApp app;
    auto* worker = new Worker(3);
    app.DeskTop->Insert(worker);
    auto& timeouts = app.Terminal().Timeouts;
    for (int i = 0; i < 3; ++i) {
        // The list of waits grows with each look at the terminal; emptied here, it shows the waits
        // of a single pass.
        timeouts.clear();
        TEvent e;
        app.GetEvent(e);
        EXPECT_EQ(e.What, evNothing);
        // While the worker asks for more, the loop only looks at the input; the pass after
        // its last tick waits with the clock timeout.
        const std::vector<int> expected =
            i < 2 ? std::vector<int>{0} : std::vector<int>{0, TProgram::IdleTimeoutMs};
        EXPECT_EQ(timeouts, expected) << "pass " << i;
    }
    EXPECT_EQ(worker->Done, 3);
}

TEST(CoreProgram, TheScreenIsFlushedBeforeTheLoopWaits) {
    tvtest::TestApp app;
    const int before = app.Terminal().Flushes;
    TEvent e;
    app.GetEvent(e);
    EXPECT_GT(app.Terminal().Flushes, before);
}

// A worker whose every tick changes what it shows.
class DrawingWorker : public Worker {
public:
    using Worker::Worker;
    // The base class does not clear the tick, so What still says evIdleTick after the call, and
    // the view draws even on ticks with no work left.
    void HandleEvent(TEvent& e) override {
        Worker::HandleEvent(e);
        if (e.What == evIdleTick) DrawView();
    }
};

TEST(CoreProgram, WorkBackToBackReachesTheTerminalAtThePacedRateAndInputAtOnce) {
    TickingApp app;
    // 100 ticks outlast the 13 passes of this test, so the program has work throughout.
    app.DeskTop->Insert(new DrawingWorker(100));
    // A reference, so each later read gives the present count; before keeps a copy to compare
    // with.
    const int& flushes = app.Terminal().Flushes;
    int before = flushes;
    TEvent e;
    // Ten passes 10 ms apart: updates at least UpdateIntervalMs apart, not one per pass.
    for (int i = 0; i < 10; ++i) {
        tvtest::FakeNow += 10;
        app.GetEvent(e);
        ASSERT_EQ(e.What, evNothing);
    }
    EXPECT_GE(flushes - before, 1);
    // Ten passes of 10 ms make 100 ms, which has room for at most 100 / UpdateIntervalMs updates.
    EXPECT_LE(flushes - before, 100 / TScreen::UpdateIntervalMs);
    // A key is taken; the pass after it shows the answer without waiting for the interval.
    app.Terminal().FeedKey('a');
    app.GetEvent(e);
    ASSERT_EQ(e.What, evKeyDown);
    before = flushes;
    app.GetEvent(e);
    // The clock has stood still since the key, so this flush is owed to the input and not to the
    // interval.
    EXPECT_EQ(flushes, before + 1);
    // Back to the paced rate.
    app.GetEvent(e);
    // The key's exemption is used up after one update; with the clock unmoved, the next draw has
    // to wait.
    EXPECT_EQ(flushes, before + 1);
}

// Gives the present time and then moves on 1 ms, so code that polls the clock sees time pass
// without any real waiting.
std::int64_t SteppingClock() {
    return tvtest::FakeNow++;
}

TEST(CoreProgram, AnIdleSliceLastsItsTimeOrItsStepCount) {
    tvtest::TestApp app;
    struct Case {
        int SliceMs;
        bool Moving;
        int Steps;
    };
    // The clock moves 1 ms each time it is read: a share of 3 ms takes three steps.
    for (const Case& c :
         {Case{0, true, 1}, Case{3, true, 3}, Case{3, false, TIdleSlice::MaxSteps}}) {
        TEventQueue::Clock = c.Moving ? &SteppingClock : &tvtest::FakeClock;
        TIdleSlice::SliceMs = c.SliceMs;
        int steps = 0;
        // The slice is made anew for each case, and its clock starts there. The check comes after
        // the step, so even an empty share does one piece of work.
        for (TIdleSlice slice;;) {
            ++steps;
            if (!slice.More()) break;
        }
        EXPECT_EQ(steps, c.Steps) << c.SliceMs << (c.Moving ? " ms, moving clock" : " ms");
    }
    // Clock and slice length are shared by the whole program; left changed, they would alter the
    // timing of later tests.
    TEventQueue::Clock = &tvtest::FakeClock;
    TIdleSlice::SliceMs = 0;
}

// Records the mouse events that reach it.
class MouseLog : public TView {
public:
    MouseLog(const TRect& r) : TView(r) { EventMask |= evMouseUp | evMouseMove | evMouseAuto; }
    void HandleEvent(TEvent& e) override {
        if (e.What == evMouseDown) {
            // Taken before the loop below, because MouseEvent overwrites e with the events that
            // follow.
            Downs.push_back(e.Mouse.EventFlags);
            // Follow the mouse while the button is held, as views do.
            while (MouseEvent(e, evMouseMove | evMouseAuto))
                if (e.What == evMouseAuto) ++Autos;
            ClearEvent(e);
        }
    }
    std::vector<std::uint8_t> Downs;
    int Autos = 0;
};

TEST(CoreProgram, TwoQuickPressesAtOnePlaceMakeADoubleClick) {
    tvtest::TestApp app;
    auto* log = new MouseLog({0, 0, 20, 10});
    app.DeskTop->Insert(log);
    // Queues the release along with the press, so the loop in MouseLog finds its end and Pump can
    // return.
    auto press = [&app](int x, int y) {
        app.Mouse(term::InputKind::MouseDown, x, y, mbLeftButton);
        app.Mouse(term::InputKind::MouseUp, x, y, 0);
        app.Pump();
    };
    app.DoubleClick(3, 3);
    press(3, 3); // a third quick press starts a new pair
    press(3, 3); // and this one completes it
    // The test clock moves by hand, so all presses before this line happen at the same moment and
    // count as quick.
    tvtest::FakeNow += TEventQueue::DoubleDelayMs + 1;
    press(3, 3); // too late for a pair
    press(4, 3); // quick, but elsewhere
    // The first two come from DoubleClick, the next two from the new pair. The last two are
    // single: one is a millisecond past the limit, the other one column away.
    const std::vector<std::uint8_t> expected{0, meDoubleClick, 0, meDoubleClick, 0, 0};
    EXPECT_EQ(log->Downs, expected);
}

// Reads events with GetEvent and does not pass them on, so the log view's own tracking loop stays
// out of it and the repeats can be counted here.
TEST(CoreProgram, HeldButtonRepeatsAfterTheDelay) {
    tvtest::TestApp app;
    auto* log = new MouseLog({0, 0, 20, 10});
    app.DeskTop->Insert(log);
    tvtest::FakeNow += 10 * TEventQueue::DoubleDelayMs;
    app.Mouse(term::InputKind::MouseDown, 2, 2, mbLeftButton);
    TEvent e;
    app.GetEvent(e);
    ASSERT_EQ(e.What, evMouseDown);
    int autos = 0;
    for (int i = 0; i < 20; ++i) {
        // One repeat interval a pass: once the delay is over, each pass can yield a repeat, and no
        // repeat is lost between two reads.
        tvtest::FakeNow += TEventQueue::AutoRepeatMs;
        TEvent next;
        app.GetEvent(next);
        if (next.What == evMouseAuto) ++autos;
    }
    // 1000 ms held: nothing for the repeat delay, then one every auto-repeat interval.
    EXPECT_GE(autos, (20 * TEventQueue::AutoRepeatMs - TEventQueue::RepeatDelayMs) /
                             TEventQueue::AutoRepeatMs -
                         1);
    // Twenty would mean that repeats began at once, without the delay.
    EXPECT_LT(autos, 20);
    app.Mouse(term::InputKind::MouseUp, 2, 2, 0);
    app.Pump();
    // Far more than delay and interval together, so a button still taken as held would show up in
    // the next read.
    tvtest::FakeNow += 1000;
    TEvent after;
    app.GetEvent(after);
    EXPECT_NE(after.What, evMouseAuto); // released: no more repeats
}

TEST(CoreProgram, QuitEndsTheEventLoop) {
    tvtest::TestApp app;
    app.Queue(kbAltX);
    TEvent quit;
    quit.What = evCommand;
    quit.Message.Command = cmQuit;
    app.PutEvent(quit);
    app.Run(); // returns instead of waiting for ever
    // The command that ended the loop stays behind as the end state.
    EXPECT_EQ(app.EndState, cmQuit);
}

TEST(CoreProgram, ScreenModeFlagSetsTheShadowWidth) {
    tvtest::TestApp app;
    // Sets or clears the one bit and keeps the rest of the mode. The shadow is one column wide
    // with the bit and two without it.
    app.SetScreenMode(TScreen::ScreenMode | smFont8x8);
    EXPECT_EQ(TView::ShadowSize.X, 1);
    EXPECT_NE(TScreen::ScreenMode & smFont8x8, 0);
    app.SetScreenMode(TScreen::ScreenMode & ~smFont8x8);
    EXPECT_EQ(TView::ShadowSize.X, 2);
    EXPECT_EQ(app.GetBounds(), TRect(0, 0, 80, 25)); // the terminal keeps its size
}

TEST(CoreProgram, CursorOfTheFocusedViewReachesTheTerminal) {
    tvtest::TestApp app;
    auto* w = new TWindow({10, 5, 40, 15}, "", wnNoNumber);
    auto* v = new TView({2, 2, 20, 3});
    // Makes the view current in its window, so it gets the focus, and with it the cursor, once the
    // window is inserted.
    v->Options |= ofSelectable;
    w->Insert(v);
    app.DeskTop->Insert(w);
    v->SetCursor(3, 0);
    v->ShowCursor();
    v->BlockCursor();
    app.Flush();
    TEvent e;
    app.GetEvent(e); // the loop places the cursor before it flushes
    EXPECT_TRUE(app.Terminal().CursorVisible);
    EXPECT_TRUE(app.Terminal().CursorBlock);
    // The parts are the window's column, the view's column in the window and the cursor's column
    // in the view: 15. The row adds the desktop's offset of 1 below the top line: 1 + 5 + 2 = 8.
    EXPECT_EQ(app.Terminal().CursorX, 10 + 2 + 3);
    EXPECT_EQ(app.Terminal().CursorY, 1 + 5 + 2);
    v->HideCursor();
    // Hiding changes the view's state; the terminal learns of it on the next pass of the loop.
    app.GetEvent(e);
    EXPECT_FALSE(app.Terminal().CursorVisible);
}

} // namespace

namespace {

TEST(CoreProgram, DeferredProgramTakesTheTerminalOnlyInInitProgram) {
    // Drops a terminal an earlier test may have left, so the check below speaks for the
    // constructor.
    TScreen::SetTerminal(nullptr);
    {
        TApplication app(TProgramInit::Deferred);
        EXPECT_FALSE(TScreen::HasTerminal()); // plain messages could still be printed here
        EXPECT_EQ(app.DeskTop, nullptr);
        term::HeadlessTerminal screen(90, 30);
        // Must come before InitProgram, which takes the screen size from the terminal and builds
        // the desktop from it.
        TScreen::SetTerminal(&screen);
        app.InitProgram();
        EXPECT_EQ(app.GetBounds(), TRect(0, 0, 90, 30));
        ASSERT_NE(app.DeskTop, nullptr);
        // The top and bottom rows stay outside the desktop: of rows 0 to 29 it gets 1 to 28.
        EXPECT_EQ(app.DeskTop->GetBounds(), TRect(0, 1, 90, 29));
        app.DeskTop->DrawView();
        EXPECT_EQ(screen.Screen().RowText(5), std::string(90, '\xB0'));
        // screen is declared after app and is destroyed before it, so the terminal is let go here;
        // otherwise the application's destructor would run with a pointer to a dead object.
        TScreen::SetTerminal(nullptr);
    }
}

} // namespace
