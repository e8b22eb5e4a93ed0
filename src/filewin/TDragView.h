#pragma once
/// The shadowed box that follows the mouse while files are dragged out of a file list; the drop
/// broadcast cmDropFiles carries it to the views under the drop point.

#include "filewin/protocol/TFileCollection.h"
#include "tv/TView.h"

#include <string>

class TDragView : public TView {
public:
    /// Twelve columns wide and one row per entry, three rows at most; the collection stays the
    /// caller's.
    TDragView(int top, int left, const std::string& aDir, TFileCollection* aFiles);

    /// The names one a row; more than three show the first, a row of dots and the last.
    void Draw() override;

    /// The whole path: cut short it could name another directory to copy from.
    std::string Dir;
    TFileCollection* Files = nullptr;
};

/// True when the screen point lies in the view and no view in front of it, at any level up to
/// the desktop, covers the point there: a list hidden behind another window takes no drop.
[[nodiscard]] bool ShowsPoint(const TView* view, TPoint where);

/// The number of rows the box of that many entries takes.
[[nodiscard]] int DragViewRows(int count);
