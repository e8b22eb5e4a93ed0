#pragma once
// The real terminal: ncursesw for output and for the keys terminfo knows, our own decoder for
// the rest, poll() for waiting so that an idle program sleeps.

#include "terminal/KeyDecoder.h"
#include "terminal/Terminal.h"

#include <array>
#include <cstdio>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include <termios.h>

// ncurses' types stay out of this header.
struct screen;

namespace term {

/// Which of DEL and ^H the terminal's BackSpace sends, from its description's kbs and its tty's
/// erase character: where they disagree, either may come.
[[nodiscard]] KeyDecoder::BackspaceSends BackspaceOf(std::string_view kbs, unsigned char erase);

class CursesTerminal : public Terminal {
public:
    CursesTerminal();
    /// A terminal on the given tty instead of /dev/tty (tests use a pseudo-terminal).
    explicit CursesTerminal(int ttyFd);
    ~CursesTerminal() override;
    CursesTerminal(const CursesTerminal&) = delete;
    CursesTerminal& operator=(const CursesTerminal&) = delete;

    bool Start() override;
    void Stop() override;
    void Suspend() override;
    void Resume() override;
    ScreenBuffer& Screen() override { return Buffer; }
    void Flush() override;
    void SetCursor(int x, int y, bool visible, bool block) override;
    bool GetInput(InputEvent& ev, int timeoutMs) override;
    void PushKey(std::uint16_t keyCode, std::uint8_t shift = 0) override;
    void FlushInput() override;

private:
    void SendModes(bool on);
    void DefineKeys();
    // Reads what the terminal has sent; whether there was anything.
    bool ReadAvailable();
    void TakeCursesKey(int code, long nowMs);
    bool CheckResize();
    void DrawCell(int x, int y, const Cell& c);
    short PairOf(int fg, int bg);
    void ChooseGlyphs();
    void Redraw();
    void ClearScreen();
    /// Our SIGTSTP handler in place (take) or the previous disposition back.
    void TakeStopSignal(bool take);
    /// Ctrl+Z or SIGTSTP: gives the terminal back, stops the job, takes the terminal again
    /// once continued. True when the terminal's size changed meanwhile.
    bool StopForJobControl();

    ScreenBuffer Buffer{80, 25};
    ScreenBuffer Shown{0, 0}; // what the terminal shows now; cells that differ are drawn
    KeyDecoder Decoder;
    std::deque<InputEvent> Pushed;
    std::map<int, std::string> SequenceOfCode; // keys we defined, given to the decoder as bytes
    std::array<short, 128> Pairs{};
    short NextPair = 1;
    bool Bright16 = false;
    bool Colour = false;
    std::array<char32_t, 256> Glyph{};    // 0 where the locale cannot show the glyph
    std::array<unsigned, 256> Fallback{}; // line drawing or ASCII for those
    bool Started = false;
    bool Suspended = false;
    bool JobControl = false;
    bool HasAltScreen = true;
    FILE* In = nullptr;
    FILE* Out = nullptr;
    bool OwnFiles = false;
    int Fd = -1;
    int GivenFd = -1;
    screen* Scr = nullptr;
    termios Original{};
    int CursorX = 0, CursorY = 0;
    bool CursorVisible = false, CursorBlock = false;
    // The cursor as the terminal shows it: place, and 0 hidden, 1 normal, 2 block; -1 unknown.
    int ShownCursorX = -1, ShownCursorY = -1, ShownCursorShape = -1;
};

} // namespace term
