#include "fileops/TStatusDialog.h"

#include "fileops/StatusBoxes.h"
#include "resources/AppCommands.h"

TStatusDialog::TStatusDialog(const TRect& bounds, const std::string& title)
    : TDialog(bounds, title) {}

TStatusDialog::~TStatusDialog() {
    // A desktop that closes its windows takes the box with it; the senders must then find no
    // box rather than a freed one.
    if (StatusBox == this) StatusBox = nullptr;
}

void TStatusDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmStatusRedraw) DrawView();
}
