/*
 * Gives a group a frame, a title, a number and the standard window commands. HandleEvent lets the
 * subviews act first, then turns what is left into dragging, closing, zooming, focus changes or
 * selection by number. SetState keeps the enabled commands in step with the selected window, using
 * Flags to decide which ones apply. Zoom switches between the largest size and the bounds kept in
 * ZoomRect, which Store also writes so that a loaded window can still be restored.
 */
#include "tv/TWindow.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Palettes.h"
#include "tv/TFrame.h"
#include "tv/TScrollBar.h"
#include "tv/TStream.h"

TWindow::TWindow(const TRect& bounds, const std::string& title, std::int16_t number)
    : TGroup(bounds), Number(number), Title(title) {
    State |= sfShadow;
    Options |= ofSelectable | ofTopSelect;
    GrowMode = gfGrowAll | gfGrowRel;
    ZoomRect = GetBounds();
    // During construction this call reaches TWindow's own InitFrame, even if a derived class
    // defines another. The frame is given in the window's own coordinates.
    Frame = InitFrame(GetExtent());
    if (Frame != nullptr) Insert(Frame);
}

TWindow::TWindow(TStream& s) : TGroup(s) {
    // The reads must follow the order of the writes in Store, after the group's part.
    Flags = s.ReadByte();
    // The cast brings back the sign: -1 is stored as 0xFFFF and would otherwise load as 65535.
    ZoomRect.A.X = static_cast<std::int16_t>(s.ReadWord());
    ZoomRect.A.Y = static_cast<std::int16_t>(s.ReadWord());
    ZoomRect.B.X = static_cast<std::int16_t>(s.ReadWord());
    ZoomRect.B.Y = static_cast<std::int16_t>(s.ReadWord());
    Number = static_cast<std::int16_t>(s.ReadWord());
    Palette = static_cast<std::int16_t>(s.ReadWord());
    TView* frame = nullptr;
    GetSubViewPtr(s, frame);
    // Frame becomes null if the loaded subview is absent or isn't a TFrame.
    Frame = dynamic_cast<TFrame*>(frame);
    Title = s.ReadStr();
}

void TWindow::Store(TStream& s) const {
    TGroup::Store(s);
    s.WriteByte(Flags);
    for (int v : {ZoomRect.A.X, ZoomRect.A.Y, ZoomRect.B.X, ZoomRect.B.Y})
        s.WriteWord(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    s.WriteWord(static_cast<std::uint16_t>(Number));
    s.WriteWord(static_cast<std::uint16_t>(Palette));
    PutSubViewPtr(s, Frame);
    s.WriteStr(Title);
}

TFrame* TWindow::InitFrame(TRect bounds) {
    return new TFrame(bounds);
}

void TWindow::Close() {
    // Valid can refuse the close, and then the window stays as it was. Otherwise the object is
    // gone on return, so it must have been created with new and callers must not touch it again.
    if (!Valid(cmClose)) return;
    if (Owner != nullptr) Owner->Remove(this);
    delete this;
}

TPalette& TWindow::GetPalette() const {
    // One palette per colour serves all windows, so a change through the returned reference shows
    // in every window of that colour.
    static TPalette blue(cpBlueWindow), cyan(cpCyanWindow), gray(cpGrayWindow);
    switch (Palette) {
    case wpCyanWindow: return cyan;
    case wpGrayWindow: return gray;
    default: return blue;
    }
}

std::string TWindow::GetTitle(int) {
    return Title;
}

void TWindow::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    if (event.What == evCommand) {
        switch (event.Message.Command) {
        case cmResize:
            if ((Flags & (wfMove | wfGrow)) != 0 && Owner != nullptr) {
                TRect limits = Owner->GetExtent();
                TPoint min, max;
                SizeLimits(min, max);
                // The window's move and grow flags are passed on as drag mode bits, so their
                // values must agree with those DragView expects.
                DragView(event, static_cast<std::uint8_t>(DragMode | (Flags & (wfMove | wfGrow))),
                         limits, min, max);
                ClearEvent(event);
            }
            break;
        case cmClose:
            if ((Flags & wfClose) != 0 &&
                (event.Message.InfoPtr == nullptr || event.Message.InfoPtr == this)) {
                // Must come before Close, which deletes the object whose method this is.
                ClearEvent(event);
                if ((State & sfModal) == 0) {
                    Close();
                } else {
                    // A modal window is not deleted here, since its modal loop is still running;
                    // the close is posted again as cmCancel. The event was just cleared, so its
                    // type has to be set anew.
                    event.What = evCommand;
                    event.Message.Command = cmCancel;
                    event.Message.InfoPtr = nullptr;
                    PutEvent(event);
                    ClearEvent(event);
                }
            }
            break;
        case cmZoom:
            if ((Flags & wfZoom) != 0 &&
                (event.Message.InfoPtr == nullptr || event.Message.InfoPtr == this)) {
                Zoom();
                ClearEvent(event);
            }
            break;
        default: break;
        }
    } else if (event.What == evKeyDown) {
        if (event.KeyDown.KeyCode == kbTab) {
            FocusNext(false);
            ClearEvent(event);
        } else if (event.KeyDown.KeyCode == kbShiftTab) {
            FocusNext(true);
            ClearEvent(event);
        }
    } else if (event.What == evBroadcast && event.Message.Command == cmSelectWindowNum &&
               event.Message.InfoLong == Number && Number != wnNoNumber &&
               (Options & ofSelectable) != 0) {
        Select();
        ClearEvent(event);
    }
}

void TWindow::SetState(std::uint16_t aState, bool enable) {
    TGroup::SetState(aState, enable);
    if ((aState & sfSelected) != 0) {
        // This nested call carries sfActive without sfSelected, so it doesn't enter the branch
        // again.
        SetState(sfActive, enable);
        TCommandSet windowCommands;
        windowCommands += cmNext;
        windowCommands += cmPrev;
        if ((Flags & (wfGrow | wfMove)) != 0) windowCommands += cmResize;
        if ((Flags & wfClose) != 0) windowCommands += cmClose;
        if ((Flags & wfZoom) != 0) windowCommands += cmZoom;
        // The command set is common to all views, so when the selection moves, the old window must
        // be deselected before the new one is selected, or its disabling would undo the enabling.
        if (enable)
            EnableCommands(windowCommands);
        else
            DisableCommands(windowCommands);
    }
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
    TView::SizeLimits(min, max);
    min = MinWinSize;
}

TScrollBar* TWindow::StandardScrollBar(std::uint16_t aOptions) {
    const TRect r = GetExtent();
    // The bar lies on the frame's edge and leaves the corners free. In a 40 by 15 window the
    // vertical one is (39,1)-(40,14) and the horizontal one (2,14)-(38,15).
    TRect b = (aOptions & sbVertical) != 0 ? TRect(r.B.X - 1, r.A.Y + 1, r.B.X, r.B.Y - 1)
                                           : TRect(r.A.X + 2, r.B.Y - 1, r.B.X - 2, r.B.Y);
    auto* bar = new TScrollBar(b);
    Insert(bar);
    if ((aOptions & sbHandleKeyboard) != 0) bar->Options |= ofPostProcess;
    return bar;
}

void TWindow::Zoom() {
    TPoint min, max;
    SizeLimits(min, max);
    // Size alone decides the direction. A window at (5,3)-(45,18) with a maximum of 80 by 23 saves
    // those bounds and asks for (0,0)-(80,23); the next call asks for the saved ones.
    if (!(Size == max)) {
        ZoomRect = GetBounds();
        TRect r(0, 0, max.X, max.Y);
        Locate(r);
    } else {
        // Locate takes a reference it may modify, so it gets a copy and ZoomRect stays intact.
        TRect r = ZoomRect;
        Locate(r);
    }
}
