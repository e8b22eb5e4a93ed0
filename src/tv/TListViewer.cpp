/*
 * Shows a window onto Range items, filling each column downwards from TopItem, with one item
 * focused. Keys, wheel, mouse and the vertical scroll bar lead to FocusItemNum, which clamps the
 * index and hands it to FocusItem; that scrolls TopItem, moves the bar and redraws. The bar's
 * value and Focused mirror each other, so a change on either side is passed to the other. Draw
 * takes the texts from GetText and reads the horizontal bar's value as the indent.
 */
#include "tv/TListViewer.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/Palettes.h"
#include "tv/TDrawBuffer.h"
#include "tv/TGroup.h"
#include "tv/TScrollBar.h"
#include "tv/TStream.h"

#include <algorithm>
#include <cstdint>

TListViewer::TListViewer(const TRect& bounds, std::uint16_t aNumCols, TScrollBar* aHScrollBar,
                         TScrollBar* aVScrollBar)
    : TView(bounds), HScrollBar(aHScrollBar), VScrollBar(aVScrollBar),
      NumCols(static_cast<std::int16_t>(std::max<std::uint16_t>(aNumCols, 1))) {
    Options |= ofFirstClick | ofSelectable;
    EventMask |= evBroadcast | evMouseWheel;
    if (VScrollBar != nullptr) {
        // One column pages by a line less than the height, so one item stays in sight; several
        // columns page by a whole screenful and step by a column. With height 10, one column gets
        // 9 and 1, three columns get 30 and 10.
        if (NumCols == 1)
            VScrollBar->SetStep(Size.Y - 1, 1);
        else
            VScrollBar->SetStep(Size.Y * NumCols, Size.Y);
    }
    if (HScrollBar != nullptr) HScrollBar->SetStep(Size.X / NumCols, 1);
}

TListViewer::TListViewer(TStream& s) : TView(s) {
    GetPeerViewPtr(s, HScrollBar);
    GetPeerViewPtr(s, VScrollBar);
    // Read back as signed and held to at least 1, because NumCols is a divisor: a stored 0xFFFF
    // becomes -1 and then 1.
    NumCols = static_cast<std::int16_t>(
        std::clamp<int>(static_cast<std::int16_t>(s.ReadWord()), 1, MaxViewWidth));
    TopItem = static_cast<std::int32_t>(s.ReadLong());
    Focused = static_cast<std::int32_t>(s.ReadLong());
    Range = static_cast<std::int32_t>(s.ReadLong());
    // What a list shows is inside its range, whatever the stream said.
    Range = std::max(Range, 0);
    // The order matters: Range bounds Focused, and Focused bounds TopItem. Range 5, Focused 9 and
    // TopItem 7 end as 5, 4 and 4. The inner max keeps the upper bound at 0 for an empty list.
    Focused = std::clamp(Focused, 0, std::max(Range - 1, 0));
    TopItem = std::clamp(TopItem, 0, Focused);
}

void TListViewer::Store(TStream& s) const {
    TView::Store(s);
    PutPeerViewPtr(s, HScrollBar);
    PutPeerViewPtr(s, VScrollBar);
    s.WriteWord(static_cast<std::uint16_t>(NumCols));
    // The stream constructor reads these in the same order, so the two must change together.
    for (int v : {TopItem, Focused, Range})
        s.WriteLong(static_cast<std::uint32_t>(v));
}

TPalette& TListViewer::GetPalette() const {
    static TPalette palette(cpListViewer);
    return palette;
}

void TListViewer::ChangeBounds(const TRect& bounds) {
    TView::ChangeBounds(bounds);
    // The arrow step is passed back as it was; the page step follows the new size.
    if (HScrollBar != nullptr) HScrollBar->SetStep(Size.X / NumCols, HScrollBar->ArStep);
    if (VScrollBar != nullptr) VScrollBar->SetStep(Size.Y, VScrollBar->ArStep);
}

void TListViewer::Draw() {
    const bool active = GetState(sfSelected | sfActive);
    const std::uint8_t normalColor = static_cast<std::uint8_t>(GetColor(active ? 1 : 2));
    const std::uint8_t focusedColor = static_cast<std::uint8_t>(GetColor(3));
    const std::uint8_t selectedColor = static_cast<std::uint8_t>(GetColor(4));
    const int indent = HScrollBar != nullptr ? HScrollBar->Value : 0;
    // The extra cell pushes the last column's divider off the view: width 30 in three columns
    // gives 11 cells each, starting at 0, 11 and 22, with the last divider at 32.
    const int colWidth = Size.X / NumCols + 1;
    static const char markers[] = "\x1A\x1B  ";
    for (int i = 0; i < Size.Y; ++i) {
        TDrawBuffer b;
        // Columns that start past the right edge show nothing.
        for (int j = 0; j < NumCols && j * colWidth < Size.X; ++j) {
            // Computed in 64 bits because a TopItem near the int limit would overflow. The capped
            // value is never below Range, so such a line draws as blank.
            const std::int64_t line = static_cast<std::int64_t>(j) * Size.Y + i + TopItem;
            const int item = static_cast<int>(std::min<std::int64_t>(line, INT32_MAX));
            const int curCol = j * colWidth;
            std::uint8_t color;
            int scOff;
            // Tested before IsSelected, which by default is true for the focused item too: an
            // inactive list therefore shows that item in the selected colour.
            if (active && Focused == item && Range > 0) {
                color = focusedColor;
                SetCursor(curCol + 1, i);
                scOff = 0;
            } else if (item < Range && IsSelected(item)) {
                color = selectedColor;
                scOff = 2;
            } else {
                color = normalColor;
                scOff = 4;
            }
            b.MoveChar(curCol, ' ', color, colWidth);
            if (item < Range) {
                // Asks for indent characters more than fit, since that many are cut from the
                // front: width 21 and indent 5 ask for 26.
                const std::string text = GetText(item, colWidth + indent);
                if (static_cast<int>(text.size()) > indent)
                    b.MoveStr(curCol + 1,
                              text.substr(static_cast<std::size_t>(indent),
                                          static_cast<std::size_t>(colWidth)),
                              color);
                // scOff is the start of a pair in markers: 0 for the focused item, 2 for a
                // selected one. 4 means the row gets no markers.
                if (ShowMarkers && scOff < 4) {
                    b.PutChar(curCol, markers[scOff]);
                    b.PutChar(curCol + colWidth - 2, markers[scOff + 1]);
                }
            } else if (i == 0 && j == 0) {
                b.MoveStr(curCol + 1, "<empty>", static_cast<std::uint8_t>(GetColor(1)));
            }
            // Drawn last, so the divider covers text that runs to the end of the column.
            b.MoveChar(curCol + colWidth - 1, '\xB3', static_cast<std::uint8_t>(GetColor(5)), 1);
        }
        WriteLine(0, i, Size.X, 1, b);
    }
}

// Takes the index as given; FocusItemNum is the clamping way in. One column scrolls just far
// enough: height 10, TopItem 0 and item 12 give TopItem 3. With more columns TopItem moves by
// whole columns: two columns and item 25 give 10, so the item is in the second column.
void TListViewer::FocusItem(int item) {
    Focused = item;
    if (item < TopItem) {
        TopItem = NumCols == 1 ? item : item - item % Size.Y;
    } else if (item >= TopItem + Size.Y * NumCols) {
        TopItem = NumCols == 1 ? item - Size.Y + 1 : item - item % Size.Y - Size.Y * (NumCols - 1);
    }
    // Focused is already set, so if the bar's change comes back as cmScrollBarChanged, HandleEvent
    // finds the values equal and does not focus again.
    if (VScrollBar != nullptr) VScrollBar->SetValue(item);
    DrawView();
}

void TListViewer::FocusItemNum(int item) {
    // An empty list would give clamp an upper bound of -1, below its lower bound.
    if (Range == 0) return;
    FocusItem(std::clamp(item, 0, Range - 1));
}

std::string TListViewer::GetText(int, int) {
    return {};
}

bool TListViewer::IsSelected(int item) {
    return item == Focused;
}

void TListViewer::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evMouseDown) {
        // Kept now because the tracking loop reuses event for later mouse events.
        const bool doubleClick = (event.Mouse.EventFlags & meDoubleClick) != 0;
        const int colWidth = Size.X / NumCols + 1;
        int oldItem = Focused;
        auto itemAt = [&](TPoint mouse) {
            // Each column to the right adds Size.Y items: height 10, colWidth 11, TopItem 20 and a
            // mouse at (15, 3) give 3 + 10 + 20 = 33.
            return mouse.Y + Size.Y * (mouse.X / colWidth) + TopItem;
        };
        int newItem =
            MouseInView(event.Mouse.Where) ? itemAt(MakeLocal(event.Mouse.Where)) : oldItem;
        // Each pass focuses the item found in the pass before; the last one found is focused after
        // the loop.
        do {
            if (newItem != oldItem) FocusItemNum(newItem);
            oldItem = newItem;
            const TPoint mouse = MakeLocal(event.Mouse.Where);
            if (MouseInView(event.Mouse.Where)) {
                newItem = itemAt(mouse);
            } else if (event.What == evMouseAuto) {
                // Held above or below the list: scroll one item per repeat.
                if (mouse.Y < 0)
                    newItem = Focused - 1;
                else if (mouse.Y >= Size.Y)
                    newItem = Focused + 1;
            }
        } while (MouseEvent(event, evMouseMove | evMouseAuto));
        FocusItemNum(newItem);
        // newItem is not clamped, so a double click below the last item selects nothing.
        if (doubleClick && Range > newItem && newItem >= 0) SelectItem(newItem);
        ClearEvent(event);
    } else if (event.What == evMouseWheel) {
        // The focused item is what the scroll bar and the keys move: the wheel moves it too.
        FocusItemNum(Focused + (event.Mouse.Wheel == mwUp ? -WheelLines : WheelLines));
        ClearEvent(event);
    } else if (event.What == evKeyDown) {
        int newItem;
        // Space in an empty list fails this test and drops to the switch, whose default leaves the
        // event alone.
        if (event.KeyDown.CharCode() == ' ' && Focused < Range) {
            SelectItem(Focused);
            newItem = Focused;
        } else {
            switch (CtrlToArrow(event.KeyDown.KeyCode)) {
            case kbUp: newItem = Focused - 1; break;
            case kbDown: newItem = Focused + 1; break;
            case kbRight:
                // Returns without clearing the event, so a one-column list leaves Left and Right
                // to others.
                if (NumCols <= 1) return;
                newItem = Focused + Size.Y;
                break;
            case kbLeft:
                if (NumCols <= 1) return;
                newItem = Focused - Size.Y;
                break;
            case kbPgDn: newItem = Focused + Size.Y * NumCols; break;
            case kbPgUp: newItem = Focused - Size.Y * NumCols; break;
            // Home and End stay within the items on screen; Ctrl+PgUp and Ctrl+PgDn go to the ends
            // of the whole list.
            case kbHome: newItem = TopItem; break;
            case kbEnd: newItem = TopItem + Size.Y * NumCols - 1; break;
            case kbCtrlPgDn: newItem = Range - 1; break;
            case kbCtrlPgUp: newItem = 0; break;
            default: return;
            }
        }
        FocusItemNum(newItem);
        ClearEvent(event);
    } else if (event.What == evBroadcast && (Options & ofSelectable) != 0 &&
               event.Message.InfoPtr != nullptr) {
        if (event.Message.Command == cmScrollBarClicked &&
            (event.Message.InfoPtr == HScrollBar || event.Message.InfoPtr == VScrollBar)) {
            Focus();
        } else if (event.Message.Command == cmScrollBarChanged) {
            if (event.Message.InfoPtr == VScrollBar) {
                if (VScrollBar->Value != Focused) FocusItemNum(VScrollBar->Value);
            } else if (event.Message.InfoPtr == HScrollBar) {
                // The new value needs no storing: Draw reads the indent from the bar itself.
                DrawView();
            }
        }
    }
}

void TListViewer::SelectItem(int) {
    // Passes the list itself as the info pointer, so a receiver can tell which list it came from.
    Message(Owner, evBroadcast, cmListItemSelected, this);
}

void TListViewer::SetRange(int aRange) {
    Range = std::max(aRange, 0);
    // Shrinking pulls the focus back, then the top item: from Range 10, Focused 7 and TopItem 5, a
    // range of 4 gives 3 and 3. The bar is updated last, from the corrected values.
    if (Focused >= Range) Focused = std::max(Range - 1, 0);
    if (TopItem > Focused) TopItem = Focused;
    if (VScrollBar != nullptr)
        VScrollBar->SetParams(Focused, 0, std::max(Range - 1, 0), VScrollBar->PgStep,
                              VScrollBar->ArStep);
    DrawView();
}

void TListViewer::SetState(std::uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    if ((aState & (sfSelected | sfActive | sfVisible)) != 0) {
        for (TScrollBar* bar : {HScrollBar, VScrollBar}) {
            if (bar == nullptr) continue;
            // The bars are peers, not parts of the list, so they are shown and hidden here: both
            // states must hold for a bar to be seen.
            if (GetState(sfActive) && GetState(sfVisible))
                bar->Show();
            else
                bar->Hide();
        }
        DrawView();
    }
}
