/*
 * Runs the event loop and holds the top-level views, with the shared state in static members that
 * the constructor resets before any view is built. GetEvent hands out the single Pending event or
 * else goes to WaitForInput, which polls, runs Idle, and blocks only when no view asked for more
 * idle work. The status line may then turn the event into a command before the caller sees it.
 * Dialogs and windows pass through ValidView on their way to the desktop, which deletes the ones
 * it turns down.
 */
#include "tv/TProgram.h"

#include "dos/Dos.h"
#include "terminal/Terminal.h"
#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/Palettes.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TEventQueue.h"
#include "tv/TMenuBar.h"
#include "tv/TScreen.h"
#include "tv/TStatusLine.h"
#include "tv/TWindow.h"

#include <cstdio>

TProgram* TProgram::Application = nullptr;
TDeskTop* TProgram::DeskTop = nullptr;
TStatusLine* TProgram::StatusLine = nullptr;
TMenuBar* TProgram::MenuBar = nullptr;
TEvent TProgram::Pending;
int TProgram::AppPalette = apColor;
int TProgram::IdleTimeoutMs = 1000;
bool TProgram::IdleWorkRequested = false;
bool TProgram::InputHandled = false;

namespace {

TRect ScreenRect() {
    // Starts the real terminal when none was installed.
    term::ScreenBuffer& screen = TScreen::Buffer();
    return {0, 0, screen.Width(), screen.Height()};
}

TCommandSet StartCommands() {
    TCommandSet s;
    for (int c = 0; c < 256; ++c)
        s.EnableCmd(static_cast<std::uint16_t>(c));
    for (std::uint16_t c : {cmZoom, cmClose, cmResize, cmNext, cmPrev})
        s.DisableCmd(c);
    return s;
}

} // namespace

// Asking for the screen size would start the terminal, so a deferred program without one begins at
// 80 by 25 until InitProgram sets the real bounds.
TProgram::TProgram(TProgramInit init)
    : TGroup(init == TProgramInit::Now || TScreen::HasTerminal() ? ScreenRect()
                                                                 : TRect(0, 0, 80, 25)) {
    Application = this;
    DeskTop = nullptr;
    StatusLine = nullptr;
    MenuBar = nullptr;
    Pending = TEvent{};
    TheTopView = nullptr;
    CurCommandSet = StartCommands();
    CommandSetChanged = false;
    IdleWorkRequested = false;
    InputHandled = false;
    TEventQueue::Reset();
    TScreen::ResetUpdates();
    State = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
    Options = 0;
    if (init == TProgramInit::Now) InitProgram();
}

TProgram::~TProgram() {
    // The views go while the program's pointers to them are still good.
    State &= static_cast<std::uint16_t>(~sfExposed);
    Current = nullptr;
    // Each view is unlinked before it is deleted, so First moves on to the next one and the loop
    // ends when Last becomes null.
    while (Last != nullptr) {
        TView* v = First();
        Remove(v);
        delete v;
    }
    DeskTop = nullptr;
    StatusLine = nullptr;
    MenuBar = nullptr;
    TheTopView = nullptr;
    Pending = TEvent{};
    // Another program object may have registered itself since; its pointer is left alone.
    if (Application == this) Application = nullptr;
    // The terminal goes back to the user's shell as the program ends, not at process exit.
    TScreen::ReleaseOwnedTerminal();
}

void TProgram::InitProgram() {
    // A deferred program takes the terminal only now.
    SetBounds(ScreenRect());
    Clip = GetExtent();
    InitScreen();
    InitDeskTop();
    // An InitXxx method may leave its pointer null, as the status line and menu bar versions here
    // do, and then nothing is inserted.
    if (DeskTop != nullptr) Insert(DeskTop);
    InitStatusLine();
    if (StatusLine != nullptr) Insert(StatusLine);
    InitMenuBar();
    if (MenuBar != nullptr) Insert(MenuBar);
    DrawView();
}

void TProgram::InitScreen() {
    ShadowSize = {(TScreen::ScreenMode & smFont8x8) != 0 ? 1 : 2, 1};
    ShowMarkers = false;
    AppPalette = apColor;
}

void TProgram::InitDeskTop() {
    // Leaves the top and bottom rows free: on a 25-row screen A.Y becomes 1 and B.Y 24, which is
    // exclusive, so the desktop covers rows 1 to 23.
    TRect r = GetExtent();
    ++r.A.Y;
    --r.B.Y;
    DeskTop = new TDeskTop(r);
}

void TProgram::InitStatusLine() {}

void TProgram::InitMenuBar() {}

void TProgram::Run() {
    Execute();
}

void TProgram::WaitForInput(TEvent& event) {
    // A new terminal size is handled before anything else, without waiting.
    if (TakeInput(event, 0) || TEventQueue::ScreenResized) return;
    // The answer to input goes out before any more deferred work.
    if (InputHandled) {
        InputHandled = false;
        UpdateCursor();
        TScreen::Flush();
    }
    // Cleared before Idle, so that a request made during this pass is still set at the checks
    // below.
    IdleWorkRequested = false;
    TScreen::BeginBatch();
    Idle();
    TScreen::EndBatch();
    UpdateCursor();
    // While views work back to back, their progress reaches the terminal at the paced rate;
    // the state the loop waits in goes out at once.
    if (IdleWorkRequested) {
        TScreen::FlushWhenDue();
        // Returning without an event lets the next call poll for input first, so keys are taken
        // between two passes of deferred work.
        return;
    }
    TScreen::Flush();
    // A request raised since the first check also prevents the blocking wait.
    if (IdleWorkRequested) return;
    // If nothing arrives within the timeout, 1000 ms unless changed, control goes back to the
    // caller and the next call runs Idle again.
    TakeInput(event, IdleTimeoutMs);
}

bool TProgram::TakeInput(TEvent& event, int timeoutMs) {
    if (!TEventQueue::GetEvent(event, timeoutMs)) return false;
    if ((event.What & (evMouse | evKeyboard)) != 0) {
        InputHandled = true;
        TScreen::InputArrived();
    }
    return true;
}

void TProgram::GetEvent(TEvent& event) {
    // A put-back event goes out before the terminal is asked; clearing What marks the slot as
    // free.
    if (Pending.What != evNothing) {
        event = Pending;
        Pending.What = evNothing;
    } else {
        WaitForInput(event);
        if (TEventQueue::ScreenResized) {
            // Reset before the handling, so that a further size change signalled meanwhile is not
            // lost.
            TEventQueue::ScreenResized = false;
            ScreenResized();
        }
    }
    if (StatusLine != nullptr) {
        auto* line = static_cast<TView*>(StatusLine);
        // A modal dialog keeps its keys: the status line's Del would otherwise become the
        // delete command instead of deleting a character in an input line. Menus still let
        // the status line turn a key such as Alt-X into its command.
        const bool dialogKeys = dynamic_cast<TDialog*>(TheTopView) != nullptr;
        // A click goes to the status line only if that is the first view found under the mouse; a
        // view found before it keeps the click.
        if (((event.What & evKeyDown) != 0 && !dialogKeys) ||
            ((event.What & evMouseDown) != 0 &&
             FirstThat([&event](TView* v) { return v->ContainsMouse(event); }) == line))
            line->HandleEvent(event);
    }
}

void TProgram::PutEvent(TEvent& event) {
    // There is one slot: a second event put before the next GetEvent replaces the first.
    Pending = event;
}

void TProgram::EventError(TEvent& event) {
    if (event.What != evKeyDown || StatusLine == nullptr ||
        dynamic_cast<TDialog*>(TheTopView) == nullptr)
        return;
    StatusLine->HandleEvent(event);
    // The key is queued only if the status line rewrote it into a command; the next GetEvent then
    // returns that command.
    if (event.What == evCommand) PutEvent(event);
}

void TProgram::HandleEvent(TEvent& event) {
    // Alt+3 gives the character '3', so window number 3 is broadcast. If a window answers, the key
    // is used up; if none does, it goes on to the group below. When the focus may not move, the
    // key is dropped.
    if (event.What == evKeyDown) {
        const char c = GetAltChar(event.KeyDown.KeyCode);
        if (c >= '1' && c <= '9') {
            if (CanMoveFocus()) {
                if (MessageLong(DeskTop, evBroadcast, cmSelectWindowNum, c - '0') != nullptr)
                    ClearEvent(event);
            } else {
                ClearEvent(event);
            }
        }
    }
    // The views come first, so one that clears a cmQuit event keeps the program running.
    TGroup::HandleEvent(event);
    if (event.What == evCommand && event.Message.Command == cmQuit) {
        EndModal(cmQuit);
        ClearEvent(event);
    }
}

void TProgram::Idle() {
    if (StatusLine != nullptr) StatusLine->Update();
    // However many commands changed since the last pass, the views get one broadcast.
    if (CommandSetChanged) {
        Message(this, evBroadcast, cmCommandSetChanged, nullptr);
        CommandSetChanged = false;
    }
}

TPalette& TProgram::GetPalette() const {
    // Built on the first call and shared by all program objects; the reference is writable, so a
    // change made through it lasts until the process ends.
    static TPalette color(cpAppColor);
    return color;
}

bool TProgram::CanMoveFocus() {
    return DeskTop == nullptr || DeskTop->Valid(cmReleasedFocus);
}

// The dialog no longer exists when this returns, whether it ran or ValidView rejected it, so the
// caller must not use the pointer again. After a cancel, GetData is skipped and the data record is
// not filled from the dialog.
std::uint16_t TProgram::ExecuteDialog(TDialog* dialog, void* data) {
    std::uint16_t c = cmCancel;
    if (ValidView(dialog) != nullptr) {
        if (data != nullptr) dialog->SetData(data);
        c = DeskTop != nullptr ? DeskTop->ExecView(dialog) : TGroup::ExecView(dialog);
        if (c != cmCancel && data != nullptr) dialog->GetData(data);
        delete dialog;
    }
    return c;
}

// Unlike ExecuteDialog, this does not delete a valid view after it has run; a rejected one has
// already been deleted by ValidView.
std::uint16_t TProgram::ExecView(TView* view) {
    if (ValidView(view) == nullptr) return cmCancel;
    return DeskTop != nullptr ? DeskTop->ExecView(view) : TGroup::ExecView(view);
}

TWindow* TProgram::InsertWindow(TWindow* window) {
    if (ValidView(window) == nullptr) return nullptr;
    // The window is taken over even on failure: it is deleted here, and only the null result tells
    // the caller that its pointer is dead.
    if (!CanMoveFocus() || DeskTop == nullptr) {
        delete window;
        return nullptr;
    }
    DeskTop->Insert(window);
    return window;
}

TView* TProgram::ValidView(TView* view) {
    if (view == nullptr) return nullptr;
    if (dos::LowMemory()) {
        // Deleted before OutOfMemory is called, so an override can work with the memory this
        // frees.
        delete view;
        OutOfMemory();
        return nullptr;
    }
    if (!view->Valid(cmValid)) {
        delete view;
        return nullptr;
    }
    return view;
}

void TProgram::OutOfMemory() {}

void TProgram::SetScreenMode(std::uint16_t mode) {
    TScreen::ScreenMode = mode;
    // Has to follow the assignment, because InitScreen derives the shadow width from ScreenMode.
    InitScreen();
    TRect r = ScreenRect();
    ChangeBounds(r);
    DrawView();
}

void TProgram::ScreenResized() {
    TRect r = ScreenRect();
    // With the size unchanged there is nothing to lay out or redraw.
    if (r == GetBounds()) return;
    ChangeBounds(r);
    DrawView();
}

void TProgram::Suspend() {
    TScreen::Suspend();
}

void TProgram::Resume() {
    TScreen::Resume();
    TEventQueue::Reset();
    DrawView();
}

void TProgram::DosShell() {
    Suspend();
    std::string shell = dos::GetEnv("SHELL");
    if (shell.empty()) shell = "/bin/sh";
    std::fputs("Type EXIT to return...\n", stdout);
    // The shell writes to the same terminal, so the line must leave the stdio buffer before it
    // starts.
    std::fflush(stdout);
    (void)dos::Exec(shell, "");
    Resume();
}

void TProgram::UpdateCursor() {
    if (!TScreen::HasTerminal()) return;
    TView* v = this;
    // Follows Current down through nested groups while it has the focus, and stops at the
    // innermost focused view.
    for (;;) {
        auto* g = dynamic_cast<TGroup*>(v);
        if (g == nullptr || g->Current == nullptr || (g->Current->State & sfFocused) == 0) break;
        v = g->Current;
    }
    // The cursor is hidden when no view inside the program has the focus, when the view shows
    // none, or when its cell is not visible.
    if (v != this && (v->State & sfCursorVis) != 0 && v->CellVisible(v->Cursor.X, v->Cursor.Y)) {
        const TPoint p = v->MakeGlobal(v->Cursor);
        TScreen::SetCursor(p.X, p.Y, true, (v->State & sfCursorIns) != 0);
    } else {
        TScreen::SetCursor(0, 0, false, false);
    }
}
