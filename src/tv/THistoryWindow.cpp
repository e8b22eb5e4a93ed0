/*
 * Wraps a THistoryViewer and its two scroll bars in a closable window without a number, and reads
 * the choice back from the viewer.
 */
#include "tv/THistoryWindow.h"

#include "tv/THistoryViewer.h"
#include "tv/TScrollBar.h"

namespace {

// Frame passive, frame active, frame icon, scroll bar page, scroll bar controls, list normal,
// list selected.
const std::string_view HistoryWindowPalette = "\x13\x13\x15\x18\x19\x13\x14";

} // namespace

THistoryWindow::THistoryWindow(const TRect& bounds, std::uint16_t historyId)
    : TWindow(bounds, "", wnNoNumber) {
    Flags = wfClose;
    // Called from a constructor, this runs the version of this class, even if a derived class
    // overrides InitViewer.
    InitViewer(historyId);
}

TPalette& THistoryWindow::GetPalette() const {
    static TPalette palette(HistoryWindowPalette);
    return palette;
}

std::string THistoryWindow::GetSelection() {
    // With no entries, item 0 would ask for stored index -1.
    if (Viewer == nullptr || Viewer->Range == 0) return {};
    return Viewer->GetText(Viewer->Focused, 255);
}

void THistoryWindow::InitViewer(std::uint16_t historyId) {
    TRect r = GetExtent();
    r.Grow(-1, -1);
    Viewer = new THistoryViewer(r, StandardScrollBar(sbHorizontal | sbHandleKeyboard),
                                StandardScrollBar(sbVertical | sbHandleKeyboard), historyId);
    Insert(Viewer);
}
