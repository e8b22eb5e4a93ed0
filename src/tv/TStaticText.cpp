/*
 * Breaks a text into rows and draws them left-aligned or centred. WrapStaticText needs no view and
 * leaves CenterMark on the rows to centre; Draw strips it and works out the column. Draw wraps the
 * result of GetText afresh each time, so an override or a changed Text shows at the next draw.
 */
#include "tv/TStaticText.h"

#include "tv/TDrawBuffer.h"

#include <algorithm>

namespace {

const std::string_view StaticTextPalette = "\x06";

bool IsBreak(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

std::vector<std::string> WrapStaticText(const std::string& text, int width) {
    std::vector<std::string> rows;
    if (width <= 0) return rows;
    const std::size_t len = text.size();
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t p = 0;
    bool center = false;
    while (p < len) {
        if (text[p] == CenterMark) {
            center = true;
            ++p;
        }
        const std::size_t start = p;
        std::size_t lastWordEnd = start;
        // Take whole words while they fit; a word longer than the row is cut.
        for (;;) {
            lastWordEnd = p;
            while (p < len && text[p] == ' ')
                ++p;
            while (p < len && text[p] != ' ' && !IsBreak(text[p]))
                ++p;
            if (p >= len || p >= start + w || IsBreak(text[p])) break;
        }
        // With width 10, "hello wonderful" ends the loop with p at 15 and lastWordEnd at 5, so the
        // row is "hello". When the first word is already too long, lastWordEnd equals start and
        // the word is cut at the width.
        if (p > start + w) p = lastWordEnd > start ? lastWordEnd : start + w;
        std::string row = text.substr(start, p - start);
        // center lasts until a line break, so each row wrapped from a marked line gets the mark.
        rows.push_back(center ? CenterMark + row : row);
        // Blanks at the wrap are dropped, so the next row starts with its word.
        while (p < len && text[p] == ' ')
            ++p;
        if (p < len && IsBreak(text[p])) {
            center = false;
            // \r\n counts as one break; two breaks in a row give an empty row.
            if (text[p] == '\r' && p + 1 < len && text[p + 1] == '\n') ++p;
            ++p;
        }
    }
    return rows;
}

TStaticText::TStaticText(const TRect& bounds, const std::string& text)
    : TView(bounds), Text(text) {}

TStaticText::TStaticText(TStream& s) : TView(s) {
    Text = s.ReadStr();
}

void TStaticText::Store(TStream& s) const {
    TView::Store(s);
    s.WriteStr(Text);
}

TPalette& TStaticText::GetPalette() const {
    static TPalette palette(StaticTextPalette);
    return palette;
}

std::string TStaticText::GetText() const {
    return Text;
}

void TStaticText::Draw() {
    const std::uint8_t color = static_cast<std::uint8_t>(GetColor(1));
    const std::vector<std::string> rows = WrapStaticText(GetText(), Size.X);
    TDrawBuffer b;
    for (int y = 0; y < Size.Y; ++y) {
        b.MoveChar(0, ' ', color, Size.X);
        if (static_cast<std::size_t>(y) < rows.size()) {
            std::string row = rows[static_cast<std::size_t>(y)];
            int x = 0;
            if (!row.empty() && row[0] == CenterMark) {
                row.erase(0, 1);
                // Seven characters in a width of 20 start at column 6.
                x = std::max(0, (Size.X - static_cast<int>(row.size())) / 2);
            }
            b.MoveStr(x, row, color, Size.X - x);
        }
        WriteLine(0, y, Size.X, 1, b);
    }
}
