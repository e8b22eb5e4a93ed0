#include "fileops/TStatusDialog.h"

#include "fileops/StatusBoxes.h"
#include "resources/AppCommands.h"
#include "tv/TScreen.h"

TStatusDialog::TStatusDialog(const TRect& bounds, const std::string& title)
    : TDialog(bounds, title) {}

TStatusDialog::~TStatusDialog() {
    // A desktop that closes its windows takes the box with it; the senders must then find no
    // box rather than a freed one.
    if (StatusBox == this) StatusBox = nullptr;
}

void TStatusDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What != evBroadcast || event.Message.Command != cmStatusRedraw) return;
    if (StatusText == Shown) {
        // A redraw put off earlier goes out as soon as an update is due.
        TScreen::FlushWhenDue();
        return;
    }
    Shown = StatusText.view();
    DrawViewSoon();
}
