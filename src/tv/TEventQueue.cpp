/*
 * Turns one terminal input into at most one event per GetEvent call, and derives double clicks and
 * evMouseAuto from remembered mouse state. That state is static, so the program has a single
 * queue; Reset clears it but keeps Clock and the delays. A press sets AutoTime, each evMouseAuto
 * moves it on, and it counts only while MouseButtons is not 0.
 */
#include "tv/TEventQueue.h"

#include "terminal/Terminal.h"
#include "tv/TScreen.h"

#include <chrono>

namespace {

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

std::int64_t (*TEventQueue::Clock)() = &SteadyMs;
bool TEventQueue::ScreenResized = false;
int TEventQueue::DoubleDelayMs = 400;
int TEventQueue::RepeatDelayMs = 400;
int TEventQueue::AutoRepeatMs = 50;
MouseEventType TEventQueue::LastMouse;
std::uint8_t TEventQueue::MouseButtons = 0;
// A time far in the past, so that the next press does not count as a second click.
std::int64_t TEventQueue::LastDownTime = -1000000;
std::int64_t TEventQueue::AutoTime = 0;
TPoint TEventQueue::LastDownWhere{-1, -1};
std::uint8_t TEventQueue::LastDownButtons = 0;

void TEventQueue::Reset() {
    LastMouse = {};
    MouseButtons = 0;
    LastDownTime = -1000000;
    AutoTime = 0;
    LastDownWhere = {-1, -1};
    LastDownButtons = 0;
    ScreenResized = false;
}

bool TEventQueue::GetEvent(TEvent& event, int timeoutMs) {
    event = TEvent{};
    if (!TScreen::HasTerminal()) return false;
    term::Terminal& terminal = TScreen::Terminal();
    const std::int64_t now = Clock();
    // While a button is held the view under it gets evMouseAuto: first after the repeat
    // delay, then at the auto-repeat rate.
    int wait = timeoutMs;
    // The wait must end when the next evMouseAuto is due: after a press at 1000 with a delay of
    // 400, a call at 1100 with a timeout of 1000 waits only 300. A negative timeout is shortened
    // in the same way.
    if (MouseButtons != 0) {
        const std::int64_t untilAuto = AutoTime - now;
        if (untilAuto <= 0)
            wait = 0;
        else if (wait < 0 || untilAuto < wait)
            wait = static_cast<int>(untilAuto);
    }
    term::InputEvent in;
    if (!terminal.GetInput(in, wait)) {
        // The clock is read again because GetInput may have waited since now was taken.
        if (MouseButtons != 0 && Clock() >= AutoTime) {
            AutoTime = Clock() + AutoRepeatMs;
            event.What = evMouseAuto;
            event.Mouse = LastMouse;
            // LastMouse may still carry meDoubleClick or meMouseMoved, which must not be repeated.
            event.Mouse.EventFlags = 0;
            return true;
        }
        return false;
    }
    switch (in.Kind) {
    case term::InputKind::Key:
        event.What = evKeyDown;
        event.KeyDown.KeyCode = in.KeyCode;
        event.KeyDown.ControlKeyState = in.Shift;
        return true;
    case term::InputKind::MouseDown:
    case term::InputKind::MouseUp:
    case term::InputKind::MouseMove: {
        const TPoint where{in.X, in.Y};
        const std::uint8_t buttons = static_cast<std::uint8_t>(in.Buttons & 0x03);
        event.Mouse.Where = where;
        event.Mouse.Buttons = buttons;
        event.Mouse.ControlKeyState = in.Shift;
        const std::int64_t t = Clock();
        if (in.Kind == term::InputKind::MouseDown) {
            event.What = evMouseDown;
            // The buttons, the cell and the time must all match: quick presses at 5000, 5100 and
            // 5200 give a single, a double and a single click.
            if (buttons == LastDownButtons && where == LastDownWhere &&
                t - LastDownTime <= DoubleDelayMs) {
                event.Mouse.EventFlags = meDoubleClick;
                LastDownTime = -1000000; // a third press starts a new pair
            } else {
                LastDownTime = t;
            }
            LastDownWhere = where;
            LastDownButtons = buttons;
            AutoTime = t + RepeatDelayMs;
        } else if (in.Kind == term::InputKind::MouseUp) {
            event.What = evMouseUp;
        } else {
            event.What = evMouseMove;
            event.Mouse.EventFlags = meMouseMoved;
            // A move with nothing pressed matters to no view; the terminal reports drags only.
        }
        MouseButtons = buttons;
        LastMouse = event.Mouse;
        return true;
    }
    case term::InputKind::MouseWheel:
        event.What = evMouseWheel;
        event.Mouse.Where = TPoint{in.X, in.Y};
        // The wheel event borrows the held buttons and leaves LastMouse alone, so evMouseAuto goes
        // on repeating the last press or move.
        event.Mouse.Buttons = MouseButtons;
        event.Mouse.ControlKeyState = in.Shift;
        event.Mouse.Wheel = in.Wheel < 0 ? mwUp : mwDown;
        return true;
    // A resize yields no event, so the caller has to look at ScreenResized even after false.
    case term::InputKind::Resize: ScreenResized = true; return false;
    case term::InputKind::None: break;
    }
    return false;
}
