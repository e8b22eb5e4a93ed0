/*
 * Sizes and paints the drag box and works out, for a drop, whether a view can be seen at a screen
 * point, leaving the box itself out because it lies over that very point.
 */
#include "filewin/TDragView.h"

#include "tv/TDrawBuffer.h"
#include "tv/TGroup.h"
#include "tv/ViewConstants.h"

#include <algorithm>

namespace {

constexpr int DragViewWidth = 12;
constexpr char MiddleDot = '\xFA';

} // namespace

bool ShowsPoint(const TView* view, TPoint where) {
    if (view == nullptr || !view->GetState(sfVisible) || !view->MouseInView(where)) return false;
    // Climbs one owner at a time and looks only at the siblings in front of the branch that holds
    // the view.
    for (const TView* v = view; v->Owner != nullptr; v = v->Owner) {
        if (!v->GetState(sfVisible)) return false;
        // Front to back until the view itself; the drag box is not a cover.
        for (const TView* p = v->Owner->First(); p != nullptr && p != v; p = p->Next)
            if (p->GetState(sfVisible) && dynamic_cast<const TDragView*>(p) == nullptr &&
                p->MouseInView(where))
                return false;
    }
    return true;
}

int DragViewRows(int count) {
    return std::clamp(count, 0, 3);
}

TDragView::TDragView(int top, int left, const std::string& aDir, TFileCollection* aFiles)
    : TView(TRect(left, top, left + DragViewWidth,
                  top + DragViewRows(aFiles != nullptr ? aFiles->GetCount() : 0))),
      Dir(aDir), Files(aFiles) {
    State |= sfShadow;
}

void TDragView::Draw() {
    const auto color = static_cast<std::uint8_t>(GetColor(1));
    const int n = Files != nullptr ? Files->GetCount() : 0;
    for (int y = 0; y < Size.Y; ++y) {
        TDrawBuffer b;
        b.MoveChar(0, ' ', color, Size.X);
        if (n > 3 && y == 1) {
            b.MoveChar(4, MiddleDot, color, 4);
        } else {
            // With five entries row 0 shows entry 0, row 1 the dots and row 2 entry 4; with three
            // or fewer the row is the index.
            const int index = n > 3 && y == 2 ? n - 1 : y;
            if (const TFileEntry* e = Files->EntryAt(index))
                b.MoveStr(0, e->FileName(), color, Size.X);
        }
        WriteLine(0, y, Size.X, 1, b);
    }
}
