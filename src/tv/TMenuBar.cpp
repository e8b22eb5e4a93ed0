/*
 * Lays the menu's titles out on one line and tells where each one lies. Draw and GetItemRect walk
 * the chain with the same arithmetic, starting at cell 1 and giving each title its length plus 2,
 * so the mouse hits what is drawn; change both together.
 */
#include "tv/TMenuBar.h"

#include "tv/TDrawBuffer.h"

TMenuBar::TMenuBar(const TRect& bounds, TMenu* menu) : TMenuView(bounds, menu) {
    GrowMode = gfGrowHiX;
    Options |= ofPreProcess;
    // Makes the TMenuView destructor delete the menu.
    OwnsMenu = true;
}

TMenuBar::TMenuBar(TStream& s) : TMenuView(s) {}

void TMenuBar::Draw() {
    std::uint16_t cNormal = GetColor(0x0301);
    std::uint16_t cSelect = GetColor(0x0604);
    std::uint16_t cNormDisabled = GetColor(0x0202);
    std::uint16_t cSelDisabled = GetColor(0x0505);
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<std::uint8_t>(cNormal), Size.X);
    if (Menu != nullptr) {
        int x = 1;
        for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
            if (p->IsSeparator()) continue;
            int l = CStrLen(p->Name);
            // A title that does not fit is left out, but x still moves on as in GetItemRect.
            if (x + l < Size.X) {
                std::uint16_t color;
                if (p->Disabled)
                    color = p == Current ? cSelDisabled : cNormDisabled;
                else
                    color = p == Current ? cSelect : cNormal;
                b.MoveChar(x, ' ', static_cast<std::uint8_t>(color), 1);
                b.MoveCStr(x + 1, p->Name, color);
                b.MoveChar(x + l + 1, ' ', static_cast<std::uint8_t>(color), 1);
            }
            x += l + 2;
        }
    }
    WriteLine(0, 0, Size.X, 1, b);
}

TRect TMenuBar::GetItemRect(TMenuItem* item) {
    TRect r(1, 0, 1, 1);
    if (Menu == nullptr || item == nullptr) return TRect();
    for (TMenuItem* p = Menu->Items; p != nullptr; p = p->Next) {
        r.A.X = r.B.X;
        // Separators have no width and so an empty rectangle. Titles of 4 and 5 characters take
        // cells 1 to 6 and 7 to 13.
        if (!p->IsSeparator()) r.B.X += CStrLen(p->Name) + 2;
        if (p == item) return r;
    }
    return TRect();
}
