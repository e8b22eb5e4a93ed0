/*
 * Builds the window around a text viewer and puts it on the desktop. The viewer reads the file
 * while the window is being constructed, so the window can be asked right afterwards whether the
 * file opened, and is inserted only if it did.
 */
#include "fileops/TTextViewWindow.h"

#include "fileops/TTextViewer.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "tv/Commands.h"
#include "tv/TDeskTop.h"
#include "tv/TProgram.h"
#include "tv/TScrollBar.h"

namespace {

std::string WindowTitle(const std::string& fileName, const std::string& title) {
    // "*Manual" gives the title "Manual", while any other text follows the shown path directly, so
    // it must bring its own space.
    if (!title.empty() && title[0] == '*') return title.substr(1);
    return ShownPath(fileName) + title;
}

} // namespace

TTextViewWindow::TTextViewWindow(const TRect& bounds, const std::string& fileName,
                                 const std::string& title, TTextDecoder* decoder)
    : TWindow(bounds, WindowTitle(fileName, title), wnNoNumber) {
    Options |= ofTileable;
    TRect interior = GetExtent();
    interior.Grow(-1, -1);
    TScrollBar* hScrollBar = StandardScrollBar(sbHorizontal | sbHandleKeyboard);
    TScrollBar* vScrollBar = StandardScrollBar(sbVertical | sbHandleKeyboard);
    // Takes both scroll bars, so they have to exist first.
    TextViewer = new TTextViewer(interior, hScrollBar, vScrollBar, fileName, decoder);
    Insert(TextViewer);
}

TTextViewWindow* OpenTextViewWindow(const std::string& fileName, const std::string& title,
                                    TTextDecoder* decoder) {
    auto* window = new TTextViewWindow(TTextViewWindow::DefaultBounds, fileName, title, decoder);
    window->Options |= ofCentered;
    // Only the viewer's own answer decides: a viewer that stopped reading because memory ran
    // low still shows the lines it read.
    if (TProgram::DeskTop == nullptr || !window->Valid(cmValid)) {
        // Not inserted yet, so the window has no other owner.
        delete window;
        return nullptr;
    }
    TProgram::DeskTop->Insert(window);
    return window;
}

void ViewTextFile(const std::string& path, TTextDecoder* decoder) {
    // The empty title leaves the path alone as the caption.
    OpenTextViewWindow(path, "", decoder);
}
