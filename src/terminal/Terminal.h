#pragma once
/// The terminal layer: a screen of code page 866 cells, and the keyboard, mouse and resize
/// events of a real terminal (ncursesw) or of a headless screen in memory (tests).

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace term {

/// One cell of the text screen, as the DOS text screen held it.
struct Cell {
    std::uint8_t Ch = ' ';    ///< code page 866 byte
    std::uint8_t Attr = 0x07; ///< low nibble foreground, high nibble background
    bool operator==(const Cell&) const = default;
};

class ScreenBuffer {
public:
    ScreenBuffer(int width, int height);
    void Resize(int width, int height);
    [[nodiscard]] int Width() const { return W; }
    [[nodiscard]] int Height() const { return H; }
    Cell& At(int x, int y) { return Cells[static_cast<size_t>(y * W + x)]; }
    [[nodiscard]] const Cell& At(int x, int y) const {
        return Cells[static_cast<size_t>(y * W + x)];
    }
    /// The characters of one row as code page 866 bytes (tests compare rows as strings).
    [[nodiscard]] std::string RowText(int y) const;
    void Clear(Cell fill = {});

private:
    int W, H;
    std::vector<Cell> Cells;
};

/// Shift state bits, as the DOS keyboard flags give them.
inline constexpr std::uint8_t kbRightShift = 0x01;
inline constexpr std::uint8_t kbLeftShift = 0x02;
inline constexpr std::uint8_t kbCtrlShift = 0x04;
inline constexpr std::uint8_t kbAltShift = 0x08;

enum class InputKind { None, Key, MouseDown, MouseUp, MouseMove, Resize };

/// One input event in DOS terms. Mouse coordinates are 0-based screen cells; Buttons is the
/// state after the event (bit 0 left, bit 1 right, bit 2 middle). The framework derives clicks,
/// double clicks and auto-repeat itself. A Resize event carries the new width and height in X
/// and Y; the screen buffer already has that size when it arrives.
struct InputEvent {
    InputKind Kind = InputKind::None;
    std::uint16_t KeyCode = 0; ///< scan code high byte, character low byte
    std::uint8_t Shift = 0;
    std::uint8_t Buttons = 0;
    int X = 0, Y = 0;
};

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

/// The interface needs at least this much screen; a smaller terminal gets TooSmallMessage.
inline constexpr int MinScreenWidth = 80;
inline constexpr int MinScreenHeight = 25;
[[nodiscard]] inline bool ScreenTooSmall(const ScreenBuffer& screen) {
    return screen.Width() < MinScreenWidth || screen.Height() < MinScreenHeight;
}
/// A plain line saying how big the terminal is and how big it must be.
[[nodiscard]] std::string TooSmallMessage(int width, int height);

/// A screen in memory: tests queue input and read the cells back.
class HeadlessTerminal : public Terminal {
public:
    HeadlessTerminal(int width = 80, int height = 25);
    bool Start() override { return true; }
    void Stop() override {}
    void Suspend() override {}
    void Resume() override {}
    ScreenBuffer& Screen() override { return Buffer; }
    void Flush() override { ++Flushes; }
    void SetCursor(int x, int y, bool visible, bool block) override;
    bool GetInput(InputEvent& ev, int timeoutMs) override;
    void PushKey(std::uint16_t keyCode, std::uint8_t shift = 0) override;
    void FlushInput() override {
        Queue.clear();
        Pushed.clear();
    }

    void Feed(const InputEvent& ev) { Queue.push_back(ev); }
    void FeedKey(std::uint16_t keyCode, std::uint8_t shift = 0);
    void ResizeTo(int width, int height);
    [[nodiscard]] bool Pending() const { return !Queue.empty() || !Pushed.empty(); }

    int CursorX = 0, CursorY = 0;
    bool CursorVisible = false, CursorBlock = false;
    int Flushes = 0;

private:
    ScreenBuffer Buffer;
    std::vector<InputEvent> Queue;
    std::deque<InputEvent> Pushed;
};

} // namespace term
