/*
 * Keeps a value within a range, draws it as an indicator between two arrows and turns mouse and
 * keyboard input into new values. The setters all end in SetParams, which clamps, redraws and,
 * when the value moved, calls ScrollDraw to tell the owner. Drawing and hit testing share GetSize
 * and GetPos, so a click is judged against the cells the value is drawn at.
 */
#include "tv/TScrollBar.h"

#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/Palettes.h"
#include "tv/TDrawBuffer.h"
#include "tv/TGroup.h"
#include "tv/TStream.h"

#include <algorithm>

namespace {

constexpr std::array<char, 5> VChars{'\x1E', '\x1F', '\xB1', '\xFE', '\xB2'};
constexpr std::array<char, 5> HChars{'\x11', '\x10', '\xB1', '\xFE', '\xB2'};

} // namespace

TScrollBar::TScrollBar(const TRect& bounds) : TView(bounds) {
    EventMask |= evMouseWheel;
    if (Size.X == 1) {
        GrowMode = gfGrowLoX | gfGrowHiX | gfGrowHiY;
        Chars = VChars;
    } else {
        GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
        Chars = HChars;
    }
}

// Reads in the order Store writes. The characters come from the stream and not from the shape of
// the bar.
TScrollBar::TScrollBar(TStream& s) : TView(s) {
    Value = static_cast<std::int32_t>(s.ReadLong());
    Min = static_cast<std::int32_t>(s.ReadLong());
    Max = static_cast<std::int32_t>(s.ReadLong());
    PgStep = static_cast<std::int32_t>(s.ReadLong());
    ArStep = static_cast<std::int32_t>(s.ReadLong());
    for (char& c : Chars)
        c = static_cast<char>(s.ReadByte());
}

void TScrollBar::Store(TStream& s) const {
    TView::Store(s);
    for (int v : {Value, Min, Max, PgStep, ArStep})
        s.WriteLong(static_cast<std::uint32_t>(v));
    for (char c : Chars)
        s.WriteByte(static_cast<std::uint8_t>(c));
}

TPalette& TScrollBar::GetPalette() const {
    static TPalette palette(cpScrollBar);
    return palette;
}

// Counts at least two arrows and one cell between them, even for a shorter view; this keeps
// GetSize() - 3 in GetPos from going negative.
int TScrollBar::GetSize() const {
    return std::max(3, Size.X == 1 ? Size.Y : Size.X);
}

// Maps Value to a cell from 1 to GetSize() - 2, adding half the range to round. For a range of 0
// to 100, Value 50 and size 13 this is (50 * 10 + 50) / 100 + 1 = 6. The product is taken in long
// long because it can exceed an int.
int TScrollBar::GetPos() const {
    const int r = Max - Min;
    if (r == 0) return 1;
    return static_cast<int>((static_cast<long long>(Value - Min) * (GetSize() - 3) + (r >> 1)) / r +
                            1);
}

void TScrollBar::Draw() {
    DrawPos(GetPos());
}

void TScrollBar::DrawPos(int pos) {
    TDrawBuffer b;
    // The index of the last cell: the page area fills cells 1 to s - 1 and the indicator is then
    // put over it.
    const int s = GetSize() - 1;
    b.MoveChar(0, Chars[0], static_cast<std::uint8_t>(GetColor(2)), 1);
    if (Max == Min) {
        b.MoveChar(1, Chars[4], static_cast<std::uint8_t>(GetColor(1)), s - 1);
    } else {
        b.MoveChar(1, Chars[2], static_cast<std::uint8_t>(GetColor(1)), s - 1);
        b.MoveChar(pos, Chars[3], static_cast<std::uint8_t>(GetColor(3)), 1);
    }
    b.MoveChar(s, Chars[1], static_cast<std::uint8_t>(GetColor(2)), 1);
    WriteBuf(0, 0, Size.X, Size.Y, b);
}

int TScrollBar::GetPartCode(TPoint mouse) const {
    TRect extent = GetExtent();
    // One cell around the bar still counts as a hit, so the mouse may drift slightly beside it
    // while the button is held.
    extent.Grow(1, 1);
    if (!extent.Contains(mouse)) return -1;
    const int mark = Size.X == 1 ? mouse.Y : mouse.X;
    const int p = GetPos();
    const int s = GetSize() - 1;
    if (mark == p) return sbIndicator;
    int part;
    if (mark < 1)
        part = sbLeftArrow;
    else if (mark < p)
        part = sbPageLeft;
    else if (mark < s)
        part = sbPageRight;
    else
        part = sbRightArrow;
    // The vertical codes are the horizontal ones plus 4: sbPageLeft, 2, becomes sbPageUp, 6.
    // ScrollStep tests the low two bits alone and so serves both.
    if (Size.X == 1) part += 4;
    return part;
}

void TScrollBar::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evMouseDown) {
        Message(Owner, evBroadcast, cmScrollBarClicked, this);
        TPoint mouse = MakeLocal(event.Mouse.Where);
        const int clickPart = GetPartCode(mouse);
        if (clickPart == -1) return;
        if (clickPart != sbIndicator) {
            // Repeats the step while the button is held, but only with the mouse over the part
            // first pressed. Each step moves the indicator, so paging stops when it reaches the
            // mouse.
            do {
                mouse = MakeLocal(event.Mouse.Where);
                if (GetPartCode(mouse) == clickPart) SetValue(Value + ScrollStep(clickPart));
            } while (MouseEvent(event, evMouseAuto));
        } else {
            TRect extent = GetExtent();
            extent.Grow(1, 1);
            const int s = GetSize() - 1;
            int p = GetPos();
            bool tracking = true;
            do {
                mouse = MakeLocal(event.Mouse.Where);
                tracking = extent.Contains(mouse);
                int i = p;
                if (tracking)
                    i = std::clamp(Size.X == 1 ? mouse.Y : mouse.X, 1, std::max(1, s - 1));
                // The indicator follows the mouse; the value changes on release.
                if (i != p) DrawPos(i);
                p = i;
            } while (MouseEvent(event, evMouseMove));
            // The reverse of GetPos. With size 13, s is 12 and span is 10, so cell 6 in a range of
            // 0 to 100 gives (5 * 100 + 5) / 10 + 0 = 50. With s at 2 the indicator has a single
            // place and span would be a zero divisor.
            if (tracking && s > 2) {
                const int span = s - 2;
                SetValue(static_cast<int>(
                    (static_cast<long long>(p - 1) * (Max - Min) + (span >> 1)) / span + Min));
            }
        }
        ClearEvent(event);
    } else if (event.What == evMouseWheel) {
        const int lines = event.Mouse.Wheel == mwUp ? -WheelLines : WheelLines;
        // The sum may lie past either end; SetParams clamps it.
        SetValue(Value + lines * ArStep);
        ClearEvent(event);
    } else if (event.What == evKeyDown && (State & sfVisible) != 0) {
        // Staying at sbIndicator means that no step was chosen and i already holds the target, as
        // for the keys that go to Min or Max.
        int clickPart = sbIndicator;
        int i = Value;
        const std::uint16_t key = CtrlToArrow(event.KeyDown.KeyCode);
        if (Size.Y == 1) {
            switch (key) {
            case kbLeft: clickPart = sbLeftArrow; break;
            case kbRight: clickPart = sbRightArrow; break;
            case kbCtrlLeft: clickPart = sbPageLeft; break;
            case kbCtrlRight: clickPart = sbPageRight; break;
            case kbHome: i = Min; break;
            case kbEnd: i = Max; break;
            // Other keys leave before the broadcast and ClearEvent, so the event stays available
            // to other views.
            default: return;
            }
        } else {
            switch (key) {
            case kbUp: clickPart = sbUpArrow; break;
            case kbDown: clickPart = sbDownArrow; break;
            case kbPgUp: clickPart = sbPageUp; break;
            case kbPgDn: clickPart = sbPageDown; break;
            case kbCtrlPgUp: i = Min; break;
            case kbCtrlPgDn: i = Max; break;
            default: return;
            }
        }
        Message(Owner, evBroadcast, cmScrollBarClicked, this);
        if (clickPart != sbIndicator) i = Value + ScrollStep(clickPart);
        SetValue(i);
        ClearEvent(event);
    }
}

void TScrollBar::ScrollDraw() {
    Message(Owner, evBroadcast, cmScrollBarChanged, this);
}

int TScrollBar::ScrollStep(int part) {
    // Bit 1 picks the step and bit 0 the direction: sbPageUp, 6 or binary 110, gives -PgStep,
    // while sbDownArrow, 5 or binary 101, gives ArStep.
    const int step = (part & 2) != 0 ? PgStep : ArStep;
    return (part & 1) != 0 ? step : -step;
}

void TScrollBar::SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep) {
    // std::clamp needs its bounds in order, so a maximum below the minimum is raised to it: 0 to
    // -5 becomes 0 to 0.
    aMax = std::max(aMax, aMin);
    aValue = std::clamp(aValue, aMin, aMax);
    const int sValue = Value;
    if (sValue != aValue || Min != aMin || Max != aMax) {
        Value = aValue;
        Min = aMin;
        Max = aMax;
        DrawView();
        // A new range alone redraws the bar without a broadcast.
        if (sValue != aValue) ScrollDraw();
    }
    // Stored after the broadcast, so whoever handles it still sees the old steps. A change of
    // steps alone needs no redraw.
    PgStep = aPgStep;
    ArStep = aArStep;
}

// Narrowing the range can move Value and so broadcast: 80 becomes 50 when the maximum drops to 50.
void TScrollBar::SetRange(int aMin, int aMax) {
    SetParams(Value, aMin, aMax, PgStep, ArStep);
}

void TScrollBar::SetStep(int aPgStep, int aArStep) {
    SetParams(Value, Min, Max, aPgStep, aArStep);
}

void TScrollBar::SetValue(int aValue) {
    SetParams(aValue, Min, Max, PgStep, ArStep);
}
