/*
 * Shows part of a larger area at the offset Delta, which follows two optional scroll bars. The
 * bars lead: ScrollTo and the wheel set a bar's value, its broadcast comes back through
 * HandleEvent, and ScrollDraw copies the values to Delta. DrawLock and DrawFlag fold several such
 * changes into one redraw, which CheckDraw makes when the lock is back at zero.
 */
#include "tv/TScroller.h"

#include "tv/Commands.h"
#include "tv/Palettes.h"
#include "tv/TScrollBar.h"
#include "tv/TStream.h"

TScroller::TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar)
    : TView(bounds), HScrollBar(aHScrollBar), VScrollBar(aVScrollBar) {
    Options |= ofSelectable;
    EventMask |= evBroadcast | evMouseWheel;
}

TScroller::TScroller(TStream& s) : TView(s) {
    GetPeerViewPtr(s, HScrollBar);
    GetPeerViewPtr(s, VScrollBar);
    Delta.X = static_cast<std::int32_t>(s.ReadLong());
    Delta.Y = static_cast<std::int32_t>(s.ReadLong());
    Limit.X = static_cast<std::int32_t>(s.ReadLong());
    Limit.Y = static_cast<std::int32_t>(s.ReadLong());
}

void TScroller::Store(TStream& s) const {
    TView::Store(s);
    PutPeerViewPtr(s, HScrollBar);
    PutPeerViewPtr(s, VScrollBar);
    for (int v : {Delta.X, Delta.Y, Limit.X, Limit.Y})
        s.WriteLong(static_cast<std::uint32_t>(v));
}

TPalette& TScroller::GetPalette() const {
    static TPalette palette(cpScroller);
    return palette;
}

void TScroller::ChangeBounds(const TRect& bounds) {
    SetBounds(bounds);
    ++DrawLock;
    // The bars' ranges and page steps depend on Size, so they are worked out again after
    // SetBounds.
    SetLimit(Limit.X, Limit.Y);
    --DrawLock;
    // The view is drawn below in any case, so a redraw noted under the lock is dropped.
    DrawFlag = false;
    DrawView();
}

void TScroller::CheckDraw() {
    if (DrawLock == 0 && DrawFlag) {
        DrawFlag = false;
        DrawView();
    }
}

void TScroller::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evMouseWheel && VScrollBar != nullptr) {
        const int lines = event.Mouse.Wheel == mwUp ? -WheelLines : WheelLines;
        VScrollBar->SetValue(VScrollBar->Value + lines * VScrollBar->ArStep);
        ClearEvent(event);
        return;
    }
    // A missing bar is a null pointer, so without the null test a broadcast with no info would
    // match it.
    if (event.What == evBroadcast && event.Message.Command == cmScrollBarChanged &&
        event.Message.InfoPtr != nullptr &&
        (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar))
        ScrollDraw();
}

void TScroller::ScrollDraw() {
    const TPoint d{HScrollBar != nullptr ? HScrollBar->Value : 0,
                   VScrollBar != nullptr ? VScrollBar->Value : 0};
    if (d == Delta) return;
    // Moves the cursor against the scroll to keep it on the same spot of the area: when the offset
    // goes from 10 to 12, row 5 becomes row 3.
    SetCursor(Cursor.X + Delta.X - d.X, Cursor.Y + Delta.Y - d.Y);
    Delta = d;
    if (DrawLock != 0)
        DrawFlag = true;
    else
        DrawView();
}

void TScroller::ScrollTo(int x, int y) {
    ++DrawLock;
    if (HScrollBar != nullptr) HScrollBar->SetValue(x);
    if (VScrollBar != nullptr) VScrollBar->SetValue(y);
    --DrawLock;
    CheckDraw();
}

void TScroller::SetLimit(int x, int y) {
    Limit = {x, y};
    ++DrawLock;
    // With 100 lines in a view 20 high, the vertical bar runs from 0 to 80 and pages by 19, so one
    // line stays in sight. An area smaller than the view gives a negative maximum, which SetParams
    // raises to 0.
    if (HScrollBar != nullptr)
        HScrollBar->SetParams(HScrollBar->Value, 0, x - Size.X, Size.X - 1, HScrollBar->ArStep);
    if (VScrollBar != nullptr)
        VScrollBar->SetParams(VScrollBar->Value, 0, y - Size.Y, Size.Y - 1, VScrollBar->ArStep);
    --DrawLock;
    CheckDraw();
}

void TScroller::ShowSBar(TScrollBar* bar) {
    if (bar == nullptr) return;
    if (GetState(sfActive | sfSelected))
        bar->Show();
    else
        bar->Hide();
}

void TScroller::SetState(std::uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if ((aState & (sfActive | sfSelected)) != 0) {
        ShowSBar(HScrollBar);
        ShowSBar(VScrollBar);
    }
}
