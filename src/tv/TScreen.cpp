#include "tv/TScreen.h"

#include "terminal/Terminal.h"
#include "tv/ViewConstants.h"

#include <cstdio>
#include <cstdlib>

namespace {

term::Terminal* Installed = nullptr;
std::unique_ptr<term::Terminal> Owned;

} // namespace

std::uint16_t TScreen::ScreenMode = smCO80;
int TScreen::BatchDepth = 0;

void TScreen::SetTerminal(term::Terminal* terminal) {
    Installed = terminal;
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
    if (HasTerminal()) Installed->Flush();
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
