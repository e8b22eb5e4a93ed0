#include "fileops/TProgressBar.h"

#include "resources/AppCommands.h"
#include "tv/TDrawBuffer.h"
#include "tv/TScreen.h"

#include <algorithm>

TProgressBar::TProgressBar(const TRect& bounds, std::int32_t aTotal)
    : TView(bounds), Total(aTotal) {
    EventMask |= evBroadcast;
}

int TProgressBar::FilledCells(int width, std::int32_t value, std::int32_t total) {
    if (total == 0 || width <= 0) return 0;
    // In 64 bits: the amounts are byte counts, and a hundred times a large file overflows 32.
    const std::int64_t percent = static_cast<std::int64_t>(value) * 100 / total;
    const std::int64_t cells = width * percent / 100;
    return static_cast<int>(std::clamp<std::int64_t>(cells, 0, width));
}

void TProgressBar::Draw() {
    const std::uint8_t color = MapColor(1);
    TDrawBuffer b;
    b.MoveChar(0, '\xB0', color, Size.X);
    b.MoveChar(0, '\xB2', color, FilledCells(Size.X, Value, Total));
    WriteLine(0, 0, Size.X, Size.Y, b);
}

void TProgressBar::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What == evBroadcast && event.Message.Command == cmProgressAdd) {
        AddValue(static_cast<std::int32_t>(event.Message.InfoLong));
    }
}

void TProgressBar::SetValue(std::int32_t amount) {
    // Thousands of amounts come for each cell that fills: only a new picture is drawn.
    const int before = FilledCells(Size.X, Value, Total);
    Value = amount;
    if (FilledCells(Size.X, Value, Total) != before)
        DrawView();
    else
        TScreen::FlushWhenDue();
}

void TProgressBar::AddValue(std::int32_t amount) {
    // Saturates rather than wrapping round to an empty bar.
    const std::int64_t sum = static_cast<std::int64_t>(Value) + amount;
    SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX)));
}
