/*
 * Fills a view with one character and saves that character after the data of the base view.
 */
#include "tv/TBackground.h"

#include "tv/Palettes.h"
#include "tv/TDrawBuffer.h"
#include "tv/TStream.h"

TBackground::TBackground(const TRect& bounds, char aPattern) : TView(bounds), Pattern(aPattern) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

// The pattern is read after the base part, in the order Store writes it.
TBackground::TBackground(TStream& s) : TView(s), Pattern(static_cast<char>(s.ReadByte())) {}

void TBackground::Store(TStream& s) const {
    TView::Store(s);
    s.WriteByte(static_cast<std::uint8_t>(Pattern));
}

void TBackground::Draw() {
    TDrawBuffer b;
    // One row is prepared and WriteLine puts it on all Size.Y rows.
    b.MoveChar(0, Pattern, static_cast<std::uint8_t>(GetColor(1)), Size.X);
    WriteLine(0, 0, Size.X, Size.Y, b);
}

TPalette& TBackground::GetPalette() const {
    // One palette object serves all backgrounds, so a change through the reference shows in each.
    static TPalette palette(cpBackground);
    return palette;
}
