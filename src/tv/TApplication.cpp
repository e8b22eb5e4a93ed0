/*
 * Adds the shell, cascade and tile commands on top of the basic program; arranging windows is
 * passed to the desktop.
 */
#include "tv/TApplication.h"

#include "tv/Commands.h"
#include "tv/TDeskTop.h"

TApplication::TApplication(TProgramInit init) : TProgram(init) {}

TApplication::~TApplication() = default;

void TApplication::HandleEvent(TEvent& event) {
    TProgram::HandleEvent(event);
    // The base class goes first, and an event it has consumed is no longer a command.
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmDosShell: DosShell(); break;
    case cmCascade: Cascade(); break;
    case cmTile: Tile(); break;
    // Returning here skips ClearEvent, so an unknown command stays available to others.
    default: return;
    }
    ClearEvent(event);
}

void TApplication::Tile() {
    if (DeskTop != nullptr) DeskTop->Tile(GetTileRect());
}

void TApplication::Cascade() {
    if (DeskTop != nullptr) DeskTop->Cascade(GetTileRect());
}

TRect TApplication::GetTileRect() {
    return DeskTop != nullptr ? DeskTop->GetExtent() : GetExtent();
}
