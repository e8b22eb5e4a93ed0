// Starts the real terminal, shows every code page 866 glyph and the colours, and echoes the
// decoded input. F2 runs $RUX_DEMO_CHILD (or a shell) with the terminal given back; Alt-X or F10
// ends it. Used by hand and from tmux to check the terminal layer.

#include "terminal/Terminal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Clips at the right and bottom edges only, so x and y must not be negative. Bytes go to the cells
// unconverted, as glyph numbers.
void Put(term::ScreenBuffer& s, int x, int y, const std::string& text, std::uint8_t attr) {
    for (std::size_t i = 0; i < text.size() && x + static_cast<int>(i) < s.Width(); ++i)
        if (y < s.Height())
            s.At(x + static_cast<int>(i), y) = term::Cell{static_cast<std::uint8_t>(text[i]), attr};
}

void Draw(term::ScreenBuffer& s, const std::string& last) {
    s.Clear(term::Cell{' ', 0x1F});
    Put(s, 0, 0, "RUX terminal check: Alt-X or F10 ends", 0x30);
    // Eight rows of 32 glyphs, two columns apart. Byte 0x41 (65) lands in column 2 + 1 * 2 = 4 of
    // row 2 + 2 = 4.
    for (int b = 0; b < 256; ++b)
        if (2 + b / 32 < s.Height() && 2 + (b % 32) * 2 < s.Width())
            s.At(2 + (b % 32) * 2, 2 + b / 32) = term::Cell{static_cast<std::uint8_t>(b), 0x1E};
    // The number is the background and 15 minus it the text colour, so the two differ in all 16
    // samples: 1 gives 0x1E.
    for (int c = 0; c < 16; ++c)
        Put(s, 2 + c * 4, 11, " " + std::to_string(c) + " ",
            static_cast<std::uint8_t>(c << 4 | (15 - c)));
    if (term::ScreenTooSmall(s)) Put(s, 0, 13, term::TooSmallMessage(s.Width(), s.Height()), 0x4F);
    Put(s, 0, 14, "Size " + std::to_string(s.Width()) + "x" + std::to_string(s.Height()), 0x1F);
    Put(s, 0, 15, last, 0x1F);
}

} // namespace

int main() {
    auto t = term::MakeCursesTerminal();
    if (!t->Start()) {
        std::fprintf(stderr, "no terminal\n");
        return 1;
    }
    std::string last = "Last: none";
    Draw(t->Screen(), last);
    t->SetCursor(0, 16, true, false);
    t->Flush();
    term::InputEvent ev;
    for (;;) {
        // False means that no event was delivered, so ev is not looked at and the wait starts
        // again.
        if (!t->GetInput(ev, -1)) continue;
        char line[96];
        switch (ev.Kind) {
        case term::InputKind::Key:
            std::snprintf(line, sizeof line, "Last: key %04X shift %02X", ev.KeyCode, ev.Shift);
            break;
        case term::InputKind::Resize:
            std::snprintf(line, sizeof line, "Last: resize %dx%d", ev.X, ev.Y);
            break;
        default:
            std::snprintf(line, sizeof line, "Last: mouse %s %d,%d buttons %d",
                          ev.Kind == term::InputKind::MouseDown ? "down"
                          : ev.Kind == term::InputKind::MouseUp ? "up"
                                                                : "move",
                          ev.X, ev.Y, ev.Buttons);
        }
        // The child must run between Suspend and Resume, or both programs would use the terminal
        // at once. Its result replaces the key text in line. On POSIX, system returns a wait
        // status, so a child that exits with 1 typically shows as 256.
        if (ev.Kind == term::InputKind::Key && ev.KeyCode == 0x3C00) {
            t->Suspend();
            const char* child = std::getenv("RUX_DEMO_CHILD");
            const int rc = std::system(child != nullptr ? child : "${SHELL:-/bin/sh}");
            t->Resume();
            std::snprintf(line, sizeof line, "Last: child ended with %d", rc);
        }
        last = line;
        Draw(t->Screen(), last);
        t->Flush();
        // Tested after the redraw, so the closing key is still shown before Stop runs.
        if (ev.Kind == term::InputKind::Key && (ev.KeyCode == 0x2D00 || ev.KeyCode == 0x4400))
            break;
    }
    t->Stop();
    return 0;
}
