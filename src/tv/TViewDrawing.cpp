/*
 * Turns drawing requests from views into character cells in the shared screen buffer. DrawView
 * checks that the view is exposed and that no group above it is locked, then calls Draw, which
 * maps colours through the owners' palettes and hands rows to the Write methods. Those end in
 * WriteCells, which asks CellState about one cell at a time and skips the hidden ones. DrawClip
 * and DrawDepth are static and so common to all views: the first limits output to a screen area,
 * the second counts nested draws so that the outermost one updates the terminal.
 */
#include "tv/TView.h"

// The drawing half of TView: palettes, writing cells with clipping and shadows, the cursor.

#include "terminal/Terminal.h"
#include "tv/TDrawBuffer.h"
#include "tv/TGroup.h"
#include "tv/TProgram.h"
#include "tv/TScreen.h"

#include <algorithm>
#include <climits>

namespace {

// Half the int range leaves room to add offsets to an edge without overflow.
constexpr TRect NoClip{INT_MIN / 2, INT_MIN / 2, INT_MAX / 2, INT_MAX / 2};

} // namespace

TRect TView::DrawClip = NoClip;
int TView::DrawDepth = 0;

// ---- Drawing ------------------------------------------------------------------------------------

void TView::Draw() {
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(GetColor(1)), Size.X);
    WriteLine(0, 0, Size.X, Size.Y, b);
}

void TView::DrawView() {
    if (!Exposed()) return;
    // A locked group draws everything once it is unlocked.
    TGroup* locked = nullptr;
    // The search goes on past the first locked group, so locked ends as the outermost one;
    // unlocking an inner group would still leave the drawing held back by it.
    for (TGroup* g = Owner; g != nullptr; g = g->Owner)
        if (g->LockFlag > 0) locked = g;
    if (locked != nullptr) {
        locked->RedrawPending = true;
        return;
    }
    ++DrawDepth;
    Draw();
    --DrawDepth;
    // A DrawView called from within Draw returns with the depth still above zero, so the cursor
    // and terminal are updated once, after the outermost draw.
    if (DrawDepth == 0 && !TScreen::InBatch() && TScreen::HasTerminal()) {
        if (TProgram::Application != nullptr) TProgram::Application->UpdateCursor();
        TScreen::FlushWhenDue();
    }
}

void TView::DrawViewSoon() {
    if (TScreen::UpdateDue())
        DrawView();
    else
        TScreen::DrawLater(this);
}

bool TView::Exposed() const {
    // The view and its root must both have sfExposed, and every view on the way up must be
    // visible. Covering siblings don't count here; CellState finds them.
    if ((State & sfExposed) == 0 || Size.X <= 0 || Size.Y <= 0) return false;
    const TView* v = this;
    for (;; v = v->Owner) {
        if ((v->State & sfVisible) == 0) return false;
        if (v->Owner == nullptr) break;
    }
    return (v->State & sfExposed) != 0;
}

TPalette& TView::GetPalette() const {
    static TPalette empty;
    return empty;
}

std::uint8_t TView::MapColor(std::uint8_t index) const {
    if (index == 0) return ErrorAttr;
    int color = index;
    for (const TView* v = this; v != nullptr; v = v->Owner) {
        const TPalette& p = v->GetPalette();
        // Palette entries count from 1. If entry 2 here is 9, the owner's palette is empty and
        // entry 9 of the root is 0x1F, index 2 becomes 9, stays 9, then ends as 0x1F.
        if (p.Size() == 0) continue;
        if (color > p.Size()) return ErrorAttr;
        color = p[color];
        if (color == 0) return ErrorAttr;
    }
    return static_cast<std::uint8_t>(color);
}

std::uint16_t TView::GetColor(std::uint16_t color) const {
    std::uint16_t result = MapColor(static_cast<std::uint8_t>(color & 0xFF));
    // A zero high byte means there is no second colour and stays 0, whereas a zero low byte yields
    // ErrorAttr.
    if ((color >> 8) != 0)
        result |= static_cast<std::uint16_t>(MapColor(static_cast<std::uint8_t>(color >> 8)) << 8);
    return result;
}

int TView::CellState(int x, int y) const {
    TPoint p{x, y};
    if (!GetExtent().Contains(p)) return 0;
    bool shadowed = false;
    const TView* v = this;
    for (;;) {
        if ((v->State & sfVisible) == 0) return 0;
        const TGroup* o = v->Owner;
        if (o == nullptr) break;
        p += v->Origin;
        if (!o->GetExtent().Contains(p)) return 0;
        // Siblings from First up to v lie in front of v. The list is circular, so reaching v is
        // what ends the walk.
        for (const TView* f = o->First(); f != nullptr && f != v; f = f->Next) {
            if ((f->State & sfVisible) == 0) continue;
            const TRect b = f->GetBounds();
            if (b.Contains(p)) return 0;
            if ((f->State & sfShadow) != 0 && !shadowed) {
                // The shadow is an L of two strips. For bounds (10,5)-(20,10) and a ShadowSize of
                // 2 by 1, right is (20,6)-(22,11) and below is (12,10)-(22,11). A hit doesn't end
                // the search, because a later sibling may still cover the cell.
                const TRect right(b.B.X, b.A.Y + ShadowSize.Y, b.B.X + ShadowSize.X,
                                  b.B.Y + ShadowSize.Y);
                const TRect below(b.A.X + ShadowSize.X, b.B.Y, b.B.X + ShadowSize.X,
                                  b.B.Y + ShadowSize.Y);
                shadowed = right.Contains(p) || below.Contains(p);
            }
        }
        v = o;
    }
    // The loop leaves before adding the root's origin; with it p is in screen coordinates, as
    // DrawClip and the buffer need.
    p += v->Origin;
    if (!DrawClip.Contains(p)) return 0;
    if (!TScreen::HasTerminal()) return 0;
    const term::ScreenBuffer& screen = TScreen::Buffer();
    if (p.X < 0 || p.Y < 0 || p.X >= screen.Width() || p.Y >= screen.Height()) return 0;
    return shadowed ? 2 : 1;
}

void TView::WriteCells(int x, int y, int w, const term::Cell* cells) {
    if (!TScreen::HasTerminal() || y < 0 || y >= Size.Y) return;
    term::ScreenBuffer& screen = TScreen::Buffer();
    TScreen::Touch();
    const TPoint origin = MakeGlobal({0, 0});
    // Cells left of the view are skipped in the source too: with x = -3, cells[3] lands in column
    // 0.
    for (int i = std::max(0, -x); i < w && x + i < Size.X; ++i) {
        const int st = CellState(x + i, y);
        if (st == 0) continue;
        term::Cell& target = screen.At(origin.X + x + i, origin.Y + y);
        target = cells[i];
        // The character stays readable under a shadow; its attribute alone is replaced.
        if (st == 2) target.Attr = ShadowAttr;
    }
}

void TView::WriteBuf(int x, int y, int w, int h, const TDrawBuffer& buf) {
    for (int row = 0; row < h; ++row) {
        const int offset = row * w;
        // Stops before a row that would reach past MaxViewWidth cells of buf.
        if (offset + w > MaxViewWidth) break;
        WriteCells(x, y + row, w, &buf.At(offset));
    }
}

void TView::WriteLine(int x, int y, int w, int h, const TDrawBuffer& buf) {
    w = std::min(w, MaxViewWidth);
    for (int row = 0; row < h; ++row)
        WriteCells(x, y + row, w, &buf.At(0));
}

void TView::WriteChar(int x, int y, char c, std::uint8_t color, int count) {
    if (count <= 0) return;
    TDrawBuffer b;
    b.MoveChar(0, c, MapColor(color), count);
    WriteLine(x, y, count, 1, b);
}

void TView::WriteStr(int x, int y, const std::string& str, std::uint8_t color) {
    if (str.empty()) return;
    TDrawBuffer b;
    b.MoveStr(0, str, MapColor(color));
    WriteLine(x, y, static_cast<int>(str.size()), 1, b);
}

void TView::DrawHide(TView*) {
    TRect r = GetBounds();
    if ((State & sfShadow) != 0) r.B += ShadowSize;
    DrawUnder(r);
}

void TView::DrawShow(TView*) {
    DrawView();
    if ((State & sfShadow) != 0) {
        TRect r = GetBounds();
        r.B += ShadowSize;
        // Goes through the owner so that the views beneath the shadow are rewritten with
        // ShadowAttr.
        DrawUnder(r);
    }
}

void TView::DrawUnder(const TRect& area) {
    if (Owner == nullptr) return;
    Owner->DrawArea(area);
}

// ---- Cursor -------------------------------------------------------------------------------------

void TView::SetCursor(int x, int y) {
    Cursor = {x, y};
    DrawCursor();
}

void TView::ShowCursor() {
    SetState(sfCursorVis, true);
}

void TView::HideCursor() {
    SetState(sfCursorVis, false);
}

void TView::NormalCursor() {
    SetState(sfCursorIns, false);
}

void TView::BlockCursor() {
    SetState(sfCursorIns, true);
}

void TView::ResetCursor() {
    if ((State & sfFocused) != 0 && TProgram::Application != nullptr)
        TProgram::Application->UpdateCursor();
}

void TView::DrawCursor() {
    ResetCursor();
}
