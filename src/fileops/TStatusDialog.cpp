#include "fileops/TStatusDialog.h"

#include "resources/AppCommands.h"

TStatusDialog::TStatusDialog(const TRect& bounds, const std::string& title)
    : TDialog(bounds, title) {}

void TStatusDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmStatusRedraw) DrawView();
}
