#pragma once
/// The program: the screen-sized group of desktop, status line and menu bar, with the event
/// loop. One thread: when no input waits, Idle runs; if a view asked for more idle work the
/// next pass follows at once (the screen then reaches the terminal at the paced rate of
/// TScreen), otherwise the loop flushes the screen and blocks on input (with a timeout so that
/// clocks still tick). The answer to input is flushed as soon as the loop comes back.

#include "tv/TGroup.h"

class TDeskTop;
class TStatusLine;
class TMenuBar;
class TWindow;
class TDialog;

/// Whether the program's constructor builds screen, desktop, status line and menu bar at once
/// (Now), or leaves it to the derived class's constructor calling InitProgram (Deferred), so
/// that the derived class's InitStatusLine and InitMenuBar are the ones called. A deferred
/// program starts the real terminal only in InitProgram, so the derived constructor can still
/// print plain messages (and end the process) before it.
enum class TProgramInit { Now, Deferred };

class TProgram : public TGroup {
public:
    explicit TProgram(TProgramInit init = TProgramInit::Now);
    ~TProgram() override;

    /// InitScreen, InitDeskTop, InitStatusLine, InitMenuBar, inserting each view made.
    void InitProgram();
    virtual void InitScreen();
    virtual void InitDeskTop();
    virtual void InitStatusLine();
    virtual void InitMenuBar();

    void Run();
    /// The pending event first, then the terminal; Idle when nothing waits. The status line
    /// sees keys and clicks on it before anyone else, except that a modal dialog sees its
    /// keys first (see EventError).
    void GetEvent(TEvent& event) override;
    void PutEvent(TEvent& event) override;
    /// A key that a modal dialog left unused still reaches the status line, whose command then
    /// goes to the dialog (Alt+F3 closes it, as in a window).
    void EventError(TEvent& event) override;
    /// Alt+1..Alt+9 select the window of that number; cmQuit ends the program.
    void HandleEvent(TEvent& event) override;
    /// Status line update and the cmCommandSetChanged broadcast.
    virtual void Idle();
    TPalette& GetPalette() const override;
    /// Whether the focused view lets the focus go (used before commands that move it).
    bool CanMoveFocus();
    /// Runs the dialog modally on the desktop with the data record (SetData before, GetData
    /// after unless cancelled) and deletes it. Returns the end command; cmCancel when the
    /// dialog was not valid.
    std::uint16_t ExecuteDialog(TDialog* dialog, void* data);
    /// ValidView then the desktop's ExecView.
    std::uint16_t ExecView(TView* view);
    /// Inserts a valid window into the desktop; returns it or null.
    TWindow* InsertWindow(TWindow* window);
    /// Null stays null; with low memory or !Valid(cmValid) the view is deleted (OutOfMemory
    /// first for low memory) and null returned.
    TView* ValidView(TView* view);
    virtual void OutOfMemory();
    /// Keeps the mode flag, sets the shadow width (1 with the 43/50-line flag, else 2) and
    /// redraws.
    void SetScreenMode(std::uint16_t mode);
    void Suspend();
    void Resume();
    /// Runs the user's SHELL (or /bin/sh) with the terminal given back meanwhile.
    void DosShell();

    /// A view with deferred work calls this while handling evIdleTick (or any time): the next
    /// idle pass follows without waiting for input.
    static void RequestIdleWork() { IdleWorkRequested = true; }
    [[nodiscard]] static bool IdleWorkPending() { return IdleWorkRequested; }
    /// How long the loop blocks on input when no view has work.
    static int IdleTimeoutMs;

    static TProgram* Application;
    static TDeskTop* DeskTop;
    static TStatusLine* StatusLine;
    static TMenuBar* MenuBar;
    static TEvent Pending;
    /// apColor: the only palette kept.
    static int AppPalette;

    /// Puts the cursor of the focused view on the screen (before flushing).
    void UpdateCursor();

protected:
    /// Follows a new terminal size.
    void ScreenResized();

private:
    void WaitForInput(TEvent& event);
    /// An event from the terminal; a key or mouse event makes the next update due at once.
    static bool TakeInput(TEvent& event, int timeoutMs);
    static bool IdleWorkRequested;
    /// Input was taken since the last idle pass: that pass shows the answer at once.
    static bool InputHandled;
    std::uint16_t LastHelpCtx = 0xFFFF;
};

inline constexpr int apColor = 0;
