#pragma once
/// The terminal layer: a screen of code page 866 cells, and the keyboard, mouse and resize
/// events of a real terminal (ncursesw) or of a headless screen in memory (HeadlessTerminal.h).

#include "terminal/InputEvent.h"
#include "terminal/ScreenBuffer.h"

#include <cstdint>
#include <memory>

namespace term {

/// What the framework draws on and reads from.
class Terminal {
public:
    virtual ~Terminal() = default;
    /// Takes the terminal (alternate screen, raw mode, mouse) and sizes the buffer.
    virtual bool Start() = 0;
    /// Gives the terminal back exactly as it was found.
    virtual void Stop() = 0;
    /// Around a child program: give back, then take again and redraw everything.
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    [[nodiscard]] virtual ScreenBuffer& Screen() = 0;
    /// Copies the changed cells to the terminal, with the cursor.
    virtual void Flush() = 0;
    virtual void SetCursor(int x, int y, bool visible, bool block) = 0;
    /// Waits up to timeoutMs (negative: forever) for input; false when none came.
    virtual bool GetInput(InputEvent& ev, int timeoutMs) = 0;
    /// A keystroke put into the type-ahead buffer, read before anything else.
    virtual void PushKey(std::uint16_t keyCode, std::uint8_t shift = 0) = 0;
    /// Discards keys typed so far.
    virtual void FlushInput() = 0;
};

/// The real terminal through ncursesw. Start fails (false) when there is no terminal to take.
std::unique_ptr<Terminal> MakeCursesTerminal();

/// Puts the terminal back into the modes it was found in (mouse, keypad and extended keys off,
/// main screen, cursor shown, original tty settings). Safe to call from a signal handler and
/// more than once; does nothing when no curses terminal is active.
void RestoreTerminalNow();

} // namespace term
