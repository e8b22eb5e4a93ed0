/*
 * Shows totals summed elsewhere: a cmFileTotals broadcast brings them, HandleEvent copies them and
 * Draw asks the virtual LineText for the wording, so a subclass can change the text and keep the
 * drawing.
 */
#include "filewin/TTotalsPane.h"

#include "filewin/TFileListView.h"
#include "filewin/protocol/Broadcasts.h"
#include "tv/FormatStr.h"
#include "tv/TDrawBuffer.h"

TTotalsPane::TTotalsPane(const TRect& bounds) : TView(bounds) {
    // The width follows the owner's right edge; both vertical edges move with its bottom, so the
    // height stays the same.
    GrowMode = gfGrowHiX | gfGrowLoY | gfGrowHiY;
    EventMask = evBroadcast;
}

void TTotalsPane::Draw() {
    TDrawBuffer b;
    // Index 6 of this palette-less view reaches the window's normal text colour.
    const auto color = static_cast<std::uint8_t>(GetColor(6));
    // Blanks fill the row first, so that a shorter text leaves nothing of a longer one behind.
    b.MoveChar(0, ' ', color, Size.X);
    b.MoveStr(0, LineText(), color, Size.X);
    WriteLine(0, 0, Size.X, Size.Y, b);
}

std::string TTotalsPane::LineText() const {
    return FormatStr("%d bytes in %d files", {AllBytes, AllCount});
}

void TTotalsPane::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmFileTotals &&
        event.Message.InfoPtr != nullptr) {
        const auto* totals = static_cast<const TFileTotals*>(event.Message.InfoPtr);
        AllCount = totals->Count;
        AllBytes = totals->Bytes;
        DrawView();
    }
}
