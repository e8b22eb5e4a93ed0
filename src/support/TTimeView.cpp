#include "support/TTimeView.h"

#include "support/ClockSource.h"
#include "tv/TDrawBuffer.h"

std::string TwoDigits(int value) {
    std::string text = std::to_string(value);
    if (text.size() == 1) text.insert(0, 1, '0');
    return text;
}

TTimeView::TTimeView(const TRect& bounds) : TView(bounds) {
    // Every byte 255, so that the first update always renews the text.
    LastShown.fill(0xFFFF);
}

TRect TTimeView::DefaultBounds(const TRect& appExtent) {
    TRect r = appExtent;
    r.A.X = r.B.X - 9;
    r.B.Y = r.A.Y + 1;
    return r;
}

void TTimeView::Draw() {
    TDrawBuffer b;
    const std::uint8_t color = MapColor(2);
    b.MoveChar(0, ' ', color, Size.X);
    b.MoveStr(0, TimeText, color, Size.X);
    WriteLine(0, 0, Size.X, 1, b);
}

std::string TTimeView::FormatTime(int hour, int minute, int second) {
    return TwoDigits(hour) + ":" + TwoDigits(minute) + ":" + TwoDigits(second);
}

void TTimeView::Update() {
    const dos::DateTime now = ReadClock();
    // An unsigned difference: from second 59 to second 0 it is large, so the text is renewed.
    const auto passed = static_cast<std::uint16_t>(now.Sec - LastShown[5]);
    if (passed < Interval) return;
    LastShown[3] = now.Hour;
    LastShown[4] = now.Min;
    LastShown[5] = now.Sec;
    TimeText = FormatTime(now.Hour, now.Min, now.Sec).substr(0, MaxTimeText);
    DrawView();
}
