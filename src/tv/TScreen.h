#pragma once
/// The glue between the views and the terminal: the screen buffer the views write into, its
/// size, the screen mode flag, the cursor and flushing.
///
/// Updates of the terminal are paced: what changes faster than anyone can read (a progress
/// box fed by every block, a search adding hits) reaches the terminal about 30 times a second,
/// while the answer to a key or a click goes out at once. Views whose redraw was put off are
/// drawn with the next update, so an update always shows the latest state.

#include <cstdint>
#include <memory>

namespace term {
class Terminal;
class ScreenBuffer;
} // namespace term

class TView;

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

    /// Draws the views whose redraw was put off, then copies the screen to the terminal, with
    /// the focused view's cursor.
    static void Flush();
    /// Flush when an update is due and something was drawn since the last one (or put off);
    /// else leaves it to a later one.
    static void FlushWhenDue();
    /// Cells were written to the screen buffer.
    static void Touch() { Touched = true; }
    /// Whether an update may go out now: none went out yet, UpdateIntervalMs passed since the
    /// last one (by TEventQueue::Clock), or a key or mouse event arrived since.
    [[nodiscard]] static bool UpdateDue();
    /// A key or mouse event was taken: the next update is due at once.
    static void InputArrived() { InputSinceUpdate = true; }
    /// The view is drawn with the next update (once, however often it asks).
    static void DrawLater(TView* view);
    /// A view that goes is not drawn later.
    static void Forget(TView* view);
    /// Forgets the time of the last update and the views put off (a new program).
    static void ResetUpdates();
    static int UpdateIntervalMs;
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

private:
    static bool InputSinceUpdate;
    static bool Touched;
};
