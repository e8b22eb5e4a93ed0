/*
 * Lays labelled items out in columns of Size.Y rows and handles their selection, drawing, events
 * and storage. Sel is the current item, and EnableMask tells which items may be chosen. Row,
 * Column and FindSel convert between item numbers and view positions, and both the drawing and the
 * mouse code rely on them. What Value means is left to derived classes: HandleEvent calls their
 * Press and MovedTo, and DrawBox asks their Mark whether to show the marker.
 */
#include "tv/TCluster.h"

#include "tv/KeyCodes.h"
#include "tv/TDrawBuffer.h"
#include "tv/TGroup.h"

#include "dos/Cp866.h"

#include <cstring>

namespace {

// Normal text, selected text, normal hot key, selected hot key, disabled item.
const std::string_view ClusterPalette = "\x10\x11\x12\x12\x1F";

} // namespace

TCluster::TCluster(const TRect& bounds, TSItem* strings) : TCluster(bounds, TakeSItems(strings)) {}

TCluster::TCluster(const TRect& bounds, std::vector<std::string> strings)
    : TView(bounds), Strings(std::move(strings)) {
    Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    // Column 2 is the marker position inside the five-character icon; DrawBox later moves the
    // cursor to the same place in the current item.
    SetCursor(2, 0);
    ShowCursor();
}

TCluster::TCluster(TStream& s) : TView(s) {
    Value = s.ReadLong();
    Sel = static_cast<std::int16_t>(s.ReadWord());
    EnableMask = s.ReadLong();
    // The items as a string collection: count, limit, delta, then the strings.
    const int count = static_cast<std::int16_t>(s.ReadWord());
    // Limit and delta mean nothing to a vector, but they must be read to bring the stream to the
    // first string.
    s.ReadWord();
    s.ReadWord();
    for (int i = 0; i < count && s.Status == stOk; ++i)
        Strings.push_back(s.ReadStr());
    if (Sel < 0 || Sel >= static_cast<int>(Strings.size())) Sel = 0;
}

void TCluster::Store(TStream& s) const {
    TView::Store(s);
    s.WriteLong(Value);
    s.WriteWord(static_cast<std::uint16_t>(Sel));
    s.WriteLong(EnableMask);
    const auto count = static_cast<std::uint16_t>(Strings.size());
    s.WriteWord(count);
    s.WriteWord(count);
    s.WriteWord(0);
    for (const std::string& str : Strings)
        s.WriteStr(str);
}

std::size_t TCluster::DataSize() {
    return sizeof(std::uint16_t);
}

void TCluster::GetData(void* rec) {
    // Only the low 16 bits of Value travel in the record; SetData clears bits 16 to 31.
    const auto v = static_cast<std::uint16_t>(Value);
    std::memcpy(rec, &v, sizeof v);
    DrawView();
}

void TCluster::SetData(const void* rec) {
    std::uint16_t v = 0;
    std::memcpy(&v, rec, sizeof v);
    Value = v;
    DrawView();
}

TPalette& TCluster::GetPalette() const {
    static TPalette palette(ClusterPalette);
    return palette;
}

bool TCluster::Mark(int) {
    return false;
}
void TCluster::MovedTo(int) {}
void TCluster::Press(int) {}

bool TCluster::ButtonState(int item) const {
    // Shifting a 32-bit value by 32 or more is undefined, so these items bypass the mask and count
    // as enabled.
    if (item < 0 || item >= 32) return true;
    return (EnableMask & (1U << item)) != 0;
}

void TCluster::SetButtonState(std::uint32_t mask, bool enable) {
    if (enable)
        EnableMask |= mask;
    else
        EnableMask &= ~mask;
    // A cluster whose items are all disabled cannot be selected.
    const int n = static_cast<int>(Strings.size());
    // With 32 items or more the option is left as it is. A cluster without items has none enabled
    // and becomes unselectable.
    if (n < 32) {
        bool anyEnabled = false;
        for (int i = 0; i < n; ++i)
            anyEnabled = anyEnabled || ButtonState(i);
        if (anyEnabled)
            Options |= ofSelectable;
        else
            Options &= static_cast<std::uint16_t>(~ofSelectable);
    }
    DrawView();
}

int TCluster::Row(int item) const {
    return Size.Y > 0 ? item % Size.Y : 0;
}

// Adds up the widest label of each earlier column plus 6 cells: 5 for the icon and 1 as a gap.
// Starting at -6 puts the first column at 0. With Size.Y = 2 and labels 3, 5 and 4 wide, item 2
// starts at 0 + 5 + 6 = 11. An item past the end is allowed, as callers use it to find where a
// column stops.
int TCluster::Column(int item) const {
    if (Size.Y <= 0 || item < Size.Y) return 0;
    int width = 0;
    int col = -6;
    for (int i = 0; i <= item; ++i) {
        if (i % Size.Y == 0) {
            col += width + 6;
            width = 0;
        }
        if (i < static_cast<int>(Strings.size()))
            width = std::max(width, CStrLen(Strings[static_cast<std::size_t>(i)]));
    }
    return col;
}

int TCluster::FindSel(TPoint p) const {
    if (!GetExtent().Contains(p)) return -1;
    int i = 0;
    // Steps one column at a time until the next one starts right of p. The loop ends because each
    // column adds at least 6 cells, and Size.Y is above zero once the extent contains p.
    while (p.X >= Column(i + Size.Y))
        i += Size.Y;
    const int s = i + p.Y;
    return s < static_cast<int>(Strings.size()) ? s : -1;
}

void TCluster::DrawBox(const std::string& icon, char marker) {
    const std::uint16_t normal = GetColor(0x0301);
    const std::uint16_t selected = GetColor(0x0402);
    const std::uint16_t disabled = GetColor(0x0505);
    const int count = static_cast<int>(Strings.size());
    TDrawBuffer b;
    for (int y = 0; y < Size.Y; ++y) {
        b.MoveChar(0, ' ', static_cast<std::uint8_t>(normal & 0xFF), Size.X);
        for (int j = 0; j <= (count - 1) / Size.Y + 1; ++j) {
            const int cur = j * Size.Y + y;
            if (cur >= count) continue;
            const int col = Column(cur);
            const std::string& text = Strings[static_cast<std::size_t>(cur)];
            if (col >= Size.X || col + CStrLen(text) + 5 >= MaxViewWidth) continue;
            std::uint16_t color = normal;
            // Disabled is tested first, so a disabled item keeps that color even when it is the
            // current one.
            if (!ButtonState(cur))
                color = disabled;
            else if (cur == Sel && GetState(sfFocused))
                color = selected;
            b.MoveChar(col, ' ', static_cast<std::uint8_t>(color & 0xFF), Size.X - col);
            b.MoveStr(col, icon, static_cast<std::uint8_t>(color & 0xFF));
            if (Mark(cur)) b.PutChar(col + 2, marker);
            b.MoveCStr(col + 5, text, color);
            if (ShowMarkers && GetState(sfFocused) && cur == Sel) {
                b.PutChar(col, '\xAF');
                b.PutChar(Column(cur + Size.Y) - 1, '\xAE');
            }
        }
        WriteBuf(0, y, Size.X, 1, b);
    }
    SetCursor(Column(Sel) + 2, Row(Sel));
}

void TCluster::MoveSel(int item) {
    Sel = item;
    MovedTo(Sel);
    DrawView();
}

void TCluster::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if ((Options & ofSelectable) == 0) return;
    const int count = static_cast<int>(Strings.size());
    if (event.What == evMouseDown) {
        TPoint mouse = MakeLocal(event.Mouse.Where);
        const int i = FindSel(mouse);
        if (i != -1 && ButtonState(i)) Sel = i;
        DrawView();
        do {
            mouse = MakeLocal(event.Mouse.Where);
            if (FindSel(mouse) == Sel)
                ShowCursor();
            else
                HideCursor();
        } while (MouseEvent(event, evMouseMove));
        ShowCursor();
        mouse = MakeLocal(event.Mouse.Where);
        // The press needs the button released over the current item; dragging away from it cancels
        // the press. A click on a disabled item has left Sel unchanged.
        if (FindSel(mouse) == Sel && ButtonState(Sel)) {
            Press(Sel);
            DrawView();
        }
        ClearEvent(event);
        return;
    }
    if (event.What != evKeyDown || count == 0 || Size.Y <= 0) return;

    // Arrows move to the next enabled item, wrapping around; only while focused.
    auto step = [&](auto next) {
        int s = Sel;
        // The limit on tries ends the search when the items visited are all disabled; Sel then
        // stays where it was.
        for (int tries = 0; tries <= count; ++tries) {
            s = next(s);
            if (ButtonState(s)) {
                MoveSel(s);
                break;
            }
        }
        ClearEvent(event);
    };
    const bool focused = GetState(sfFocused);
    switch (CtrlToArrow(event.KeyDown.KeyCode)) {
    case kbUp:
        if (focused) step([&](int s) { return s > 0 ? s - 1 : count - 1; });
        return;
    case kbDown:
        if (focused) step([&](int s) { return s + 1 < count ? s + 1 : 0; });
        return;
    case kbRight:
        if (focused)
            step([&](int s) {
                // Past the last column the move wraps to the first column, one row lower. With 5
                // items and Size.Y = 2, item 4 gives 6, then (6 + 1) % 2 = 1.
                s += Size.Y;
                if (s >= count) {
                    s = (s + 1) % Size.Y;
                    if (s >= count) s = 0;
                }
                return s;
            });
        return;
    case kbLeft:
        if (focused)
            step([&](int s) {
                if (s > 0) {
                    s -= Size.Y;
                    if (s < 0) {
                        // Wraps to the last column, one row higher, and falls back to the last
                        // item if that place is empty. With 5 items and Size.Y = 2, item 1 gives
                        // -1, then 6 - 1 - 1 = 4.
                        s = ((count + Size.Y - 1) / Size.Y) * Size.Y + s - 1;
                        if (s >= count) s = count - 1;
                    }
                } else {
                    s = count - 1;
                }
                return s;
            });
        return;
    default: break;
    }

    // Alt with an item's hot key always presses it; the key alone does while the cluster is
    // focused or after the focused view has passed the key on.
    const bool plainAllowed =
        focused || (Owner != nullptr && Owner->CurrentPhase == TGroup::Phase::PostProcess);
    for (int i = 0; i < count; ++i) {
        const char c = HotKey(Strings[static_cast<std::size_t>(i)]);
        if (c == 0) continue;
        const bool altKey = event.KeyDown.KeyCode == GetAltCode(c);
        const bool plainKey = plainAllowed && event.KeyDown.CharCode() != 0 &&
                              dos::UpperAscii(static_cast<char>(event.KeyDown.CharCode())) == c;
        if (altKey || plainKey) {
            // Focus comes first, so a refused focus changes neither Sel nor Value. The key is used
            // up even when the item is disabled.
            if (ButtonState(i) && Focus()) {
                Sel = i;
                MovedTo(Sel);
                Press(Sel);
                DrawView();
            }
            ClearEvent(event);
            return;
        }
    }
    if (event.KeyDown.CharCode() == ' ' && focused && ButtonState(Sel)) {
        Press(Sel);
        DrawView();
        ClearEvent(event);
    }
}

void TCluster::SetState(std::uint16_t aState, bool enable) {
    TView::SetState(aState, enable);
    // DrawBox shows the selected color and markers only while focused, so a focus change needs a
    // redraw.
    if ((aState & sfFocused) != 0) DrawView();
}
