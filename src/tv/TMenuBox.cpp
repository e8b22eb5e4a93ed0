/*
 * Sizes, draws and hit-tests a framed vertical menu with one row per item, separators included.
 * BoxRect reserves the cells that Draw fills, and GetItemRect counts the same rows, so a change to
 * the layout touches all three.
 */
#include "tv/TMenuBox.h"

#include "tv/TDrawBuffer.h"

#include <algorithm>

namespace {

// Five cells per kind of row, in code page 866: top, bottom, item, separator.
const char FrameChars[] = " \xDA\xC4\xBF  \xC0\xC4\xD9  \xB3 \xB3  \xC3\xC4\xB4 ";
// Offsets into FrameChars. Within a row's five characters, two are the left edge, one fills the
// middle and two are the right edge.
constexpr int TopRow = 0, BottomRow = 5, ItemRow = 10, LineRow = 15;

// The right-pointing triangle that marks an item opening a further box.
constexpr char SubMenuMark = '\x10';

} // namespace

// BoxRect is static, so it can work out the bounds before the base class is built.
TMenuBox::TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parentMenu)
    : TMenuView(BoxRect(bounds, menu), menu, parentMenu) {
    State |= sfShadow;
    Options |= ofPreProcess;
}

TMenuBox::TMenuBox(TStream& s) : TMenuView(s) {}

TRect TMenuBox::BoxRect(const TRect& bounds, const TMenu* menu) {
    // The least box: ten cells wide, and two rows for the top and bottom frame.
    int w = 10;
    int h = 2;
    if (menu != nullptr) {
        for (const TMenuItem* p = menu->Items; p != nullptr; p = p->Next) {
            if (!p->IsSeparator()) {
                // Three cells on each side of the text. A submenu adds 3 for its mark, a shortcut
                // text its length and a gap of 2: a 4-character name with a 2-character shortcut
                // needs 4 + 6 + 4 = 14.
                int l = CStrLen(p->Name) + 6;
                if (p->IsSubMenu())
                    l += 3;
                else if (!p->Param.empty())
                    l += CStrLen(p->Param) + 2;
                w = std::max(w, l);
            }
            ++h;
        }
    }
    TRect r(bounds.A.X, bounds.A.Y, bounds.A.X + w, bounds.A.Y + h);
    // Shifts the box rather than narrowing it: 25 cells from 60 with a limit of 80 become 55 to
    // 80. The left edge is not checked, so a box wider than the limit starts below 0.
    if (r.B.X > bounds.B.X) {
        r.A.X = bounds.B.X - w;
        r.B.X = bounds.B.X;
    }
    if (r.B.Y > bounds.B.Y) {
        r.A.Y = bounds.B.Y - h;
        r.B.Y = bounds.B.Y;
    }
    return r;
}

void TMenuBox::Draw() {
    std::uint16_t cNormal = GetColor(0x0301);
    std::uint16_t cSelect = GetColor(0x0604);
    std::uint16_t cNormDisabled = GetColor(0x0202);
    std::uint16_t cSelDisabled = GetColor(0x0505);
    auto normal = static_cast<std::uint8_t>(cNormal);
    TDrawBuffer b;
    // Fills the whole row of the shared buffer, so nothing is left from the row before. The edges
    // keep the normal colour and the highlight stays inside the frame.
    auto frameLine = [&](int row, std::uint8_t color) {
        b.MoveBuf(0, &FrameChars[row], normal, 2);
        b.MoveChar(2, FrameChars[row + 2], color, Size.X - 4);
        b.MoveBuf(Size.X - 2, &FrameChars[row + 3], normal, 2);
    };

    int y = 0;
    frameLine(TopRow, normal);
    WriteBuf(0, y++, Size.X, 1, b);
    if (Menu != nullptr) {
        for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
            if (p->IsSeparator()) {
                frameLine(LineRow, normal);
            } else {
                std::uint16_t color;
                if (p->Disabled)
                    color = p == Current ? cSelDisabled : cNormDisabled;
                else
                    color = p == Current ? cSelect : cNormal;
                frameLine(ItemRow, static_cast<std::uint8_t>(color));
                b.MoveCStr(3, p->Name, color);
                // The mark and the shortcut text share the right end, so a submenu's Param is not
                // shown, just as BoxRect does not count it.
                if (p->IsSubMenu())
                    b.MoveChar(Size.X - 4, SubMenuMark, static_cast<std::uint8_t>(color), 1);
                else if (!p->Param.empty())
                    b.MoveStr(Size.X - 3 - CStrLen(p->Param), p->Param,
                              static_cast<std::uint8_t>(color));
            }
            WriteBuf(0, y++, Size.X, 1, b);
        }
    }
    frameLine(BottomRow, normal);
    WriteBuf(0, y, Size.X, 1, b);
}

TRect TMenuBox::GetItemRect(TMenuItem* item) {
    if (Menu == nullptr || item == nullptr) return TRect();
    TRect r(2, 1, Size.X - 2, 2);
    for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
        if (p == item) return r;
        // Moves on for separators too, since they take a row: the third entry is at row 3, below
        // the frame in row 0.
        r.Move(0, 1);
    }
    return TRect();
}
