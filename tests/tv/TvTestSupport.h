#pragma once
// Helpers for view tests: an application on a headless screen of any size, fed with keys and
// mouse events, run without ever blocking, and read back as rows of text and attributes.

#include "terminal/HeadlessTerminal.h"
#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/TApplication.h"
#include "tv/TDeskTop.h"
#include "tv/TEventQueue.h"
#include "tv/TIdleSlice.h"
#include "tv/TScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace tvtest {

/// A headless terminal that records the timeouts the event loop waited with.
class RecordingTerminal : public term::HeadlessTerminal {
public:
    RecordingTerminal(int width, int height) : term::HeadlessTerminal(width, height) {}
    bool GetInput(term::InputEvent& ev, int timeoutMs) override {
        Timeouts.push_back(timeoutMs);
        return term::HeadlessTerminal::GetInput(ev, timeoutMs);
    }
    std::vector<int> Timeouts;
};

/// The fake clock of the event queue: tests move it to tell double clicks from two clicks.
inline std::int64_t FakeNow = 0;
inline std::int64_t FakeClock() {
    return FakeNow;
}

/// Hands an event to a view as its owner would; true when the view took it.
inline bool Deliver(TView* view, TEvent event) {
    view->HandleEvent(event);
    return event.What == evNothing;
}
inline bool SendCommand(TView* view, std::uint16_t command) {
    TEvent e;
    e.What = evCommand;
    e.Message.Command = command;
    return Deliver(view, e);
}
inline bool SendKey(TView* view, std::uint16_t keyCode) {
    TEvent e;
    e.What = evKeyDown;
    e.KeyDown.KeyCode = keyCode;
    return Deliver(view, e);
}

/// The first subview of a group, front to back, that is a T or derives from one.
template <typename T> T* FirstView(const TGroup* group) {
    T* found = nullptr;
    group->FirstThat([&found](TView* v) {
        found = dynamic_cast<T*>(v);
        return found != nullptr;
    });
    return found;
}

/// The first subview whose own class is T: a pane and a pane derived from it stay apart.
template <typename T> T* ExactView(const TGroup* group) {
    return static_cast<T*>(group->FirstThat([](TView* v) { return typeid(*v) == typeid(T); }));
}

/// Installs the terminal before the application is built (base-from-member).
struct TerminalHolder {
    TerminalHolder(int width, int height) : Term(width, height) {
        TScreen::SetTerminal(&Term);
        FakeNow = 100000;
        TEventQueue::Clock = &FakeClock;
        TEventQueue::Reset();
        // One step of deferred work per idle pass: tests step reads and searches one by one.
        TIdleSlice::SliceMs = 0;
    }
    ~TerminalHolder() { TScreen::SetTerminal(nullptr); }
    RecordingTerminal Term;
};

/// An application on a headless screen. Derive from it to add menus or a status line the
/// usual way (construct with TProgramInit::Deferred and call InitProgram).
class TestApp : private TerminalHolder, public TApplication {
public:
    explicit TestApp(int width = 80, int height = 25, TProgramInit init = TProgramInit::Now)
        : TerminalHolder(width, height), TApplication(init) {}

    RecordingTerminal& Terminal() { return Term; }

    /// Runs events until neither the terminal nor the pending event holds one; modal views
    /// started meanwhile take their events from the same queue (and run idle passes when it
    /// is empty). Use RunIdle for idle passes at the top level.
    void Pump() {
        for (int guard = 0; guard < 100000; ++guard) {
            if (!Term.Pending() && Pending.What == evNothing) break;
            TEvent e;
            GetEvent(e);
            if (e.What != evNothing) HandleEvent(e);
        }
        Flush();
    }
    /// Runs n idle passes without input.
    void RunIdle(int n = 1) {
        for (int i = 0; i < n; ++i)
            Idle();
        Flush();
    }
    void Flush() { TScreen::Flush(); }

    void Press(std::uint16_t keyCode, std::uint8_t shift = 0) {
        Term.FeedKey(keyCode, shift);
        Pump();
    }
    /// Queues without running (for keys a modal view started later will read).
    void Queue(std::uint16_t keyCode, std::uint8_t shift = 0) { Term.FeedKey(keyCode, shift); }
    /// Queues the characters of a text as plain keys.
    void Type(std::string_view text) {
        for (char c : text)
            Queue(static_cast<std::uint8_t>(c));
    }
    void Mouse(term::InputKind kind, int x, int y, std::uint8_t buttons) {
        term::InputEvent ev;
        ev.Kind = kind;
        ev.X = x;
        ev.Y = y;
        ev.Buttons = buttons;
        Term.Feed(ev);
    }
    /// A press and a release, queued without running (for clicks a menu or a modal view opened
    /// by an earlier one will read); the fake clock moves past the double-click delay first.
    void QueueClick(int x, int y) {
        FakeNow += 10 * TEventQueue::DoubleDelayMs;
        Mouse(term::InputKind::MouseDown, x, y, mbLeftButton);
        Mouse(term::InputKind::MouseUp, x, y, 0);
    }
    void Click(int x, int y) {
        QueueClick(x, y);
        Pump();
    }
    void DoubleClick(int x, int y) {
        FakeNow += 10 * TEventQueue::DoubleDelayMs;
        Mouse(term::InputKind::MouseDown, x, y, mbLeftButton);
        Mouse(term::InputKind::MouseUp, x, y, 0);
        FakeNow += 1;
        Mouse(term::InputKind::MouseDown, x, y, mbLeftButton);
        Mouse(term::InputKind::MouseUp, x, y, 0);
        Pump();
    }
    /// One turn of the wheel at (x, y): -1 up, 1 down.
    void Wheel(int x, int y, int direction) {
        term::InputEvent ev;
        ev.Kind = term::InputKind::MouseWheel;
        ev.X = x;
        ev.Y = y;
        ev.Wheel = static_cast<std::int8_t>(direction);
        Term.Feed(ev);
        Pump();
    }
    /// Press at from, move cell by cell to to, release there.
    void Drag(TPoint from, TPoint to) {
        FakeNow += 10 * TEventQueue::DoubleDelayMs;
        Mouse(term::InputKind::MouseDown, from.X, from.Y, mbLeftButton);
        TPoint p = from;
        while (!(p == to)) {
            p.X += (to.X > p.X) - (to.X < p.X);
            p.Y += (to.Y > p.Y) - (to.Y < p.Y);
            Mouse(term::InputKind::MouseMove, p.X, p.Y, mbLeftButton);
        }
        Mouse(term::InputKind::MouseUp, to.X, to.Y, 0);
        Pump();
    }

    [[nodiscard]] std::string Row(int y) { return Term.Screen().RowText(y); }
    /// Row y of a view as the terminal holds it now: Flush first to see what was drawn since.
    [[nodiscard]] std::string ViewRow(const TView* view, int y) {
        const TPoint at = view->MakeGlobal(TPoint(0, y));
        return Row(at.Y).substr(static_cast<std::size_t>(at.X),
                                static_cast<std::size_t>(view->Size.X));
    }
    [[nodiscard]] std::uint8_t Attr(int x, int y) { return Term.Screen().At(x, y).Attr; }
    [[nodiscard]] char Char(int x, int y) { return static_cast<char>(Term.Screen().At(x, y).Ch); }

    /// Guards modal loops in tests: an input queue that ran dry while a modal view still runs
    /// fails the test and cancels the view instead of spinning for ever.
    void GetEvent(TEvent& event) override {
        TApplication::GetEvent(event);
        if (event.What != evNothing || Term.Pending()) {
            DryPasses = 0;
            return;
        }
        if (TView::TheTopView != nullptr && TView::TheTopView != this && ++DryPasses > 1000) {
            ADD_FAILURE() << "a modal view waited for input that the test never queued";
            DryPasses = 0;
            event.What = evCommand;
            event.Message.Command = cmCancel;
            event.Message.InfoPtr = nullptr;
        }
    }

private:
    int DryPasses = 0;
};

} // namespace tvtest
