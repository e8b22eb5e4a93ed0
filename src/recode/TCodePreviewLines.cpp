#include "recode/TCodePreviewLines.h"

#include "tv/TDrawBuffer.h"

TCodePreviewLines::TCodePreviewLines(const TRect& bounds) : TStaticText(bounds, {}) {}

void TCodePreviewLines::Draw() {
    const auto color = static_cast<std::uint8_t>(GetColor(1));
    for (int y = 0; y < Size.Y; ++y) {
        TDrawBuffer b;
        b.MoveChar(0, ' ', color, Size.X);
        // The lines are the file's text: no byte of theirs is a mark of the static text.
        if (Lines != nullptr && static_cast<std::size_t>(y) < Lines->size())
            b.MoveStr(0, (*Lines)[static_cast<std::size_t>(y)], color, Size.X);
        WriteLine(0, y, Size.X, 1, b);
    }
}

void TCodePreviewLines::Show(const std::vector<std::string>* lines) {
    Lines = lines;
    DrawView();
}
