#pragma once
/// The glue between the views and the terminal: the screen buffer the views write into, its
/// size, the screen mode flag, the cursor and flushing.

#include <cstdint>
#include <memory>

namespace term {
class Terminal;
class ScreenBuffer;
} // namespace term

class TScreen {
public:
    /// Installs the terminal the framework draws on and reads from (not owned).
    static void SetTerminal(term::Terminal* terminal);
    /// Installs a terminal that the framework owns from now on.
    static void SetOwnedTerminal(std::unique_ptr<term::Terminal> terminal);
    /// Gives back a terminal the framework started or owns (the program does this at its end).
    static void ReleaseOwnedTerminal();
    /// The installed terminal; without one, the real terminal is started on first use (a
    /// missing or too small terminal ends the process with a plain message and exit code 1).
    static term::Terminal& Terminal();
    [[nodiscard]] static bool HasTerminal();
    static term::ScreenBuffer& Buffer();
    [[nodiscard]] static int Width();
    [[nodiscard]] static int Height();

    /// Copies the screen to the terminal, with the focused view's cursor.
    static void Flush();
    /// Outside the event loop's batch (nested BeginBatch/EndBatch) every DrawView flushes.
    static void BeginBatch() { ++BatchDepth; }
    static void EndBatch() { --BatchDepth; }
    [[nodiscard]] static bool InBatch() { return BatchDepth > 0; }

    static void SetCursor(int x, int y, bool visible, bool block);
    static void Suspend();
    static void Resume();

    /// The screen mode; smFont8x8 (0x0100) is the 43/50-line flag, kept as a flag only.
    static std::uint16_t ScreenMode;
    /// The smallest real terminal the screens fit on.
    static constexpr int MinWidth = 80;
    static constexpr int MinHeight = 25;
    static int BatchDepth;
};
