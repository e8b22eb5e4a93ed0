/*
 * Shows a file as a hex dump in a framed window: the window makes its scroll bar, hands it to a
 * viewer set inside the frame, and then goes to the desktop.
 */
#include "fileops/THexWindow.h"

#include "fileops/THexViewer.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "tv/Palettes.h"
#include "tv/TDeskTop.h"
#include "tv/TProgram.h"
#include "tv/TScrollBar.h"

THexWindow::THexWindow(const TRect& bounds, const std::string& path)
    : TWindow(bounds, ShownPath(path).substr(0, MaxTitle), wnNoNumber) {
    // Tile and Cascade arrange hex windows like the text viewer's.
    Options |= ofTileable;
    TScrollBar* vScrollBar = StandardScrollBar(sbVertical | sbHandleKeyboard);
    TRect interior = GetExtent();
    interior.Grow(-1, -1);
    Viewer = new THexViewer(interior, vScrollBar, path);
    Insert(Viewer);
}

TPalette& THexWindow::GetPalette() const {
    static TPalette palette(cpCyanWindow);
    return palette;
}

void THexWindow::SizeLimits(TPoint& min, TPoint& max) {
    TWindow::SizeLimits(min, max);
    // Set after the base call, which would otherwise overwrite it.
    max.X = MaxWidth;
}

void ViewHexFile(const std::string& path) {
    auto* window = new THexWindow(THexWindow::DefaultBounds, path);
    window->Options |= ofCentered;
    // Without a desktop nothing would take the window over, so it is freed here.
    if (TProgram::DeskTop == nullptr) {
        delete window;
        return;
    }
    TProgram::DeskTop->Insert(window);
}
