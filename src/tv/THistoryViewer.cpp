/*
 * Shows one history list in reverse order and ends the popup with a command. The constructor takes
 * the range from the stored count, GetText turns a row into a stored index, and HandleEvent
 * answers the closing keys and the double click itself, leaving other events to TListViewer.
 */
#include "tv/THistoryViewer.h"

#include "tv/Commands.h"
#include "tv/HistoryList.h"
#include "tv/KeyCodes.h"
#include "tv/TScrollBar.h"

#include <algorithm>

namespace {

const std::string_view HistoryViewerPalette = "\x06\x06\x07\x06\x06";

} // namespace

THistoryViewer::THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                               std::uint16_t historyId)
    : TListViewer(bounds, 1, hScrollBar, vScrollBar), HistoryId(historyId) {
    SetRange(HistoryCount(static_cast<std::uint8_t>(historyId)));
    // The newest entry is the line's own text: offer the one before it.
    if (Range > 1) FocusItem(1);
    // With a widest entry of 40 and a view 20 columns wide, the bar runs from 1 to 23.
    if (HScrollBar != nullptr) HScrollBar->SetRange(1, HistoryWidth() - Size.X + 3);
}

TPalette& THistoryViewer::GetPalette() const {
    static TPalette palette(HistoryViewerPalette);
    return palette;
}

std::string THistoryViewer::GetText(int item, int maxLen) {
    const auto id = static_cast<std::uint8_t>(HistoryId);
    // Rows count from the newest entry, stored indexes from the oldest: with 4 entries, item 0
    // reads index 3 and item 3 reads index 0.
    std::string s = HistoryStr(id, HistoryCount(id) - 1 - item);
    if (maxLen >= 0 && static_cast<int>(s.size()) > maxLen)
        s.resize(static_cast<std::size_t>(maxLen));
    return s;
}

void THistoryViewer::HandleEvent(TEvent& event) {
    if ((event.What == evMouseDown && (event.Mouse.EventFlags & meDoubleClick) != 0) ||
        (event.What == evKeyDown && event.KeyDown.KeyCode == kbEnter)) {
        EndModal(cmOK);
        ClearEvent(event);
    } else if ((event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) ||
               (event.What == evCommand && event.Message.Command == cmCancel)) {
        EndModal(cmCancel);
        ClearEvent(event);
    } else {
        TListViewer::HandleEvent(event);
    }
}

int THistoryViewer::HistoryWidth() const {
    const auto id = static_cast<std::uint8_t>(HistoryId);
    // Stays 0 when the list has no entries.
    int width = 0;
    for (int i = 0; i < HistoryCount(id); ++i)
        width = std::max(width, static_cast<int>(HistoryStr(id, i).size()));
    return width;
}
