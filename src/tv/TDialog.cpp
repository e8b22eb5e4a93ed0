/*
 * Turns Esc and Enter into posted events and ends a modal run on the four closing commands. Esc is
 * queued as cmCancel through PutEvent, so it comes back as a command and takes the same path as a
 * button that sends cmCancel. TWindow handles each event first, and the tests here see what it
 * left.
 */
#include "tv/TDialog.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Palettes.h"
#include "tv/TStream.h"

TDialog::TDialog(const TRect& bounds, const std::string& title)
    : TWindow(bounds, title, wnNoNumber) {
    GrowMode = 0;
    Flags = wfMove | wfClose;
    Palette = dpGrayDialog;
}

TDialog::TDialog(TStream& s) : TWindow(s) {}

TPalette& TDialog::GetPalette() const {
    // Shared by all dialogs, so a change through the returned reference reaches each dialog of
    // that colour.
    static TPalette gray(cpGrayDialog), blue(cpBlueDialog), cyan(cpCyanDialog);
    switch (Palette) {
    case dpBlueDialog: return blue;
    case dpCyanDialog: return cyan;
    default: return gray;
    }
}

void TDialog::HandleEvent(TEvent& event) {
    TWindow::HandleEvent(event);
    if (event.What == evKeyDown) {
        if (event.KeyDown.KeyCode == kbEsc) {
            event.What = evCommand;
            event.Message.Command = cmCancel;
            event.Message.InfoPtr = nullptr;
            PutEvent(event);
            ClearEvent(event);
        } else if (event.KeyDown.KeyCode == kbEnter) {
            event.What = evBroadcast;
            event.Message.Command = cmDefault;
            event.Message.InfoPtr = nullptr;
            PutEvent(event);
            ClearEvent(event);
        }
    } else if (event.What == evCommand) {
        switch (event.Message.Command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
            if ((State & sfModal) != 0) {
                EndModal(event.Message.Command);
                ClearEvent(event);
            }
            break;
        default: break;
        }
    }
}

bool TDialog::Valid(std::uint16_t command) {
    // cmCancel bypasses TGroup::Valid, so no check made there can refuse it.
    if (command == cmCancel) return true;
    return TGroup::Valid(command);
}
