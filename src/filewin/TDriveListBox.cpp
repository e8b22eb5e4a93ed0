/*
 * Queues cmOK behind the base selection, so the command arrives as a separate, later event.
 */
#include "filewin/TDriveListBox.h"

#include "tv/Commands.h"

void TDriveListBox::SelectItem(int item) {
    TListBox::SelectItem(item);
    TEvent event;
    event.What = evCommand;
    event.Message.Command = cmOK;
    event.Message.InfoPtr = nullptr;
    PutEvent(event);
}
