/*
 * Shows the date and redraws it only when needed: Draw records the number of the day it showed,
 * and Update compares the clock with that record.
 */
#include "support/TDateView.h"

#include "support/ClockSource.h"
#include "support/TextRoutines.h"
#include "tv/TDrawBuffer.h"

TDateView::TDateView(const TRect& bounds) : TView(bounds) {}

TRect TDateView::DefaultBounds(const TRect& appExtent) {
    TRect r = appExtent;
    r.B.X -= 1;
    // On an 80 by 25 screen this gives columns 69 to 78 of row 24, as B lies outside the
    // rectangle.
    r.A.X = r.B.X - 10;
    r.A.Y = r.B.Y - 1;
    return r;
}

std::int32_t TDateView::DayNumber(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    // Days 1 to 31 and months 1 to 12 never collide, so equal numbers mean equal dates.
    return (static_cast<std::int32_t>(year) * 12 + month) * 31 + day;
}

std::string TDateView::DateText(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
    return LongToText(day) + "-" + LongToText(month) + "-" + LongToText(year);
}

void TDateView::Draw() {
    const dos::DateTime today = ReadClock();
    DayStamp = DayNumber(today.Year, today.Month, today.Day);
    TDrawBuffer b;
    const std::uint8_t color = MapColor(2);
    b.MoveChar(0, ' ', color, Size.X);
    b.MoveStr(0, DateText(today.Year, today.Month, today.Day), color, Size.X);
    WriteLine(0, 0, Size.X, 1, b);
}

void TDateView::Update() {
    const dos::DateTime today = ReadClock();
    if (DayNumber(today.Year, today.Month, today.Day) != DayStamp) DrawView();
}
