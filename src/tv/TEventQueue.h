#pragma once
/// Reads the terminal's input and makes framework events of it: keys, mouse presses with
/// double clicks (two presses within DoubleDelay), releases, moves, and evMouseAuto while a
/// button is held. Screen size changes are reported through ScreenResized.

#include "tv/Events.h"

#include <cstdint>

class TEventQueue {
public:
    /// Waits up to timeoutMs (0: just looks) for an event; false when none came.
    static bool GetEvent(TEvent& event, int timeoutMs);
    /// Milliseconds of a monotonic clock; tests may replace it.
    static std::int64_t (*Clock)();
    /// Set when the terminal reported a new size; the program reads and clears it.
    static bool ScreenResized;
    /// Forgets the button state and the last click (a new program, a suspended terminal).
    static void Reset();

    static int DoubleDelayMs;
    static int RepeatDelayMs;
    static int AutoRepeatMs;
    /// The button state and position of the last mouse event.
    static MouseEventType LastMouse;
    static std::uint8_t MouseButtons;

private:
    static std::int64_t LastDownTime;
    static std::int64_t AutoTime;
    static TPoint LastDownWhere;
    static std::uint8_t LastDownButtons;
};
