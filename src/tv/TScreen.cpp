/*
 * Holds the one installed terminal and decides when the screen buffer reaches it. Drawing marks
 * the screen as touched, or a view queues itself with DrawLater; FlushWhenDue passes both on to
 * Flush once UpdateDue agrees. Flush draws the queued views in a batch, sends the buffer out and
 * restarts the pacing. The terminal is created on the first call of Terminal unless one was
 * installed before.
 */
#include "tv/TScreen.h"

#include "terminal/Terminal.h"
#include "tv/TEventQueue.h"
#include "tv/TView.h"
#include "tv/ViewConstants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

term::Terminal* Installed = nullptr;
// Empty while the installed terminal belongs to a caller; otherwise Installed points at the same
// object.
std::unique_ptr<term::Terminal> Owned;

// Empty until the first flush, so the first update is due whatever the clock says.
std::optional<std::int64_t> LastUpdate;
// Few at a time: the status box, a search window's panes.
std::vector<TView*> PutOff;

} // namespace

std::uint16_t TScreen::ScreenMode = smCO80;
int TScreen::BatchDepth = 0;
int TScreen::UpdateIntervalMs = 33;
bool TScreen::InputSinceUpdate = false;
bool TScreen::Touched = false;

void TScreen::SetTerminal(term::Terminal* terminal) {
    Installed = terminal;
    // Installing the owned terminal again keeps it alive; installing another one destroys it.
    if (Owned && Owned.get() != terminal) Owned.reset();
}

void TScreen::SetOwnedTerminal(std::unique_ptr<term::Terminal> terminal) {
    Owned = std::move(terminal);
    Installed = Owned.get();
}

void TScreen::ReleaseOwnedTerminal() {
    if (!Owned) return;
    Owned->Stop();
    if (Installed == Owned.get()) Installed = nullptr;
    Owned.reset();
}

term::Terminal& TScreen::Terminal() {
    if (Installed == nullptr) {
        auto real = term::MakeCursesTerminal();
        // Without a terminal of the size the screens are laid out for there is no interface
        // to run: say so plainly and end, before anything is drawn.
        if (!real->Start()) {
            std::fputs("Unable to start the text interface: no terminal.\n", stderr);
            std::exit(1);
        }
        const int w = real->Screen().Width(), h = real->Screen().Height();
        if (w < MinWidth || h < MinHeight) {
            // std::exit does not destroy local objects, so the terminal is stopped by hand, before
            // the message is written.
            real->Stop();
            std::fprintf(
                stderr, "The terminal has %d columns and %d lines; at least %d by %d are needed.\n",
                w, h, MinWidth, MinHeight);
            std::exit(1);
        }
        SetOwnedTerminal(std::move(real));
    }
    return *Installed;
}

bool TScreen::HasTerminal() {
    return Installed != nullptr;
}

term::ScreenBuffer& TScreen::Buffer() {
    return Terminal().Screen();
}

int TScreen::Width() {
    return HasTerminal() ? Installed->Screen().Width() : 80;
}

int TScreen::Height() {
    return HasTerminal() ? Installed->Screen().Height() : 25;
}

void TScreen::Flush() {
    if (!HasTerminal()) return;
    if (!PutOff.empty()) {
        // Drawn as one batch: the views' own draws must not flush again.
        std::vector<TView*> views;
        // The queue is emptied before drawing: a view that calls DrawLater while it draws waits
        // for the next update instead of changing the list being walked.
        views.swap(PutOff);
        BeginBatch();
        for (TView* v : views)
            v->DrawView();
        EndBatch();
    }
    Installed->Flush();
    LastUpdate = TEventQueue::Clock();
    InputSinceUpdate = false;
    Touched = false;
}

void TScreen::FlushWhenDue() {
    if ((Touched || !PutOff.empty()) && UpdateDue()) Flush();
}

bool TScreen::UpdateDue() {
    // With an interval of 33 and the last update at 1000, a clock of 1032 is too early and 1033 is
    // due.
    return !LastUpdate || InputSinceUpdate ||
           TEventQueue::Clock() - *LastUpdate >= UpdateIntervalMs;
}

// The queue holds bare pointers, so a queued view must go through Forget before it is destroyed,
// or the next Flush would call a deleted object.
void TScreen::DrawLater(TView* view) {
    if (std::find(PutOff.begin(), PutOff.end(), view) == PutOff.end()) PutOff.push_back(view);
}

void TScreen::Forget(TView* view) {
    if (PutOff.empty()) return;
    PutOff.erase(std::remove(PutOff.begin(), PutOff.end(), view), PutOff.end());
}

void TScreen::ResetUpdates() {
    LastUpdate.reset();
    InputSinceUpdate = false;
    Touched = false;
    PutOff.clear();
}

void TScreen::SetCursor(int x, int y, bool visible, bool block) {
    if (HasTerminal()) Installed->SetCursor(x, y, visible, block);
}

void TScreen::Suspend() {
    if (HasTerminal()) Installed->Suspend();
}

void TScreen::Resume() {
    if (HasTerminal()) Installed->Resume();
}
