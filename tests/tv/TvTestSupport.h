#pragma once
// Helpers for view tests: an application on a headless screen of any size, fed with keys and
// mouse events, run without ever blocking, and read back as rows of text and attributes.

#include "terminal/HeadlessTerminal.h"
#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/TApplication.h"
#include "tv/TDeskTop.h"
#include "tv/TEventQueue.h"
#include "tv/TScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

/// Installs the terminal before the application is built (base-from-member).
struct TerminalHolder {
    TerminalHolder(int width, int height) : Term(width, height) {
        TScreen::SetTerminal(&Term);
        FakeNow = 100000;
        TEventQueue::Clock = &FakeClock;
        TEventQueue::Reset();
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
    void Mouse(term::InputKind kind, int x, int y, std::uint8_t buttons) {
        term::InputEvent ev;
        ev.Kind = kind;
        ev.X = x;
        ev.Y = y;
        ev.Buttons = buttons;
        Term.Feed(ev);
    }
    /// A press and a release; the fake clock moves past the double-click delay first.
    void Click(int x, int y) {
        FakeNow += 10 * TEventQueue::DoubleDelayMs;
        Mouse(term::InputKind::MouseDown, x, y, mbLeftButton);
        Mouse(term::InputKind::MouseUp, x, y, 0);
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
