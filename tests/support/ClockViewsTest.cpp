/*
 * Drives the two clock views from a clock set by hand, then checks both the state they keep and
 * the characters that reach the screen. The fixture installs that clock, places both views from
 * the application's extent and inserts them. A test then moves Now, calls Update on a view, and
 * calls Flush before it reads screen cells. The text helpers are checked on their own, without an
 * application.
 */
#include "support/ClockSource.h"
#include "support/TDateView.h"
#include "support/TTimeView.h"
#include "tv/TvTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A clock that a test moves by hand.
struct FakeClock {
    FakeClock() {
        SetClockSource([this](std::uint16_t* hundredths) {
            if (hundredths != nullptr) *hundredths = 0;
            return Now;
        });
    }
    // The installed lambda holds a pointer to this object, so it has to be taken out before Now
    // goes away.
    ~FakeClock() { SetClockSource(nullptr); }
    dos::DateTime Now{2026, 1, 1, 7, 5, 9};
};

class ClockViews : public ::testing::Test {
protected:
    ClockViews() {
        const TRect extent = app.GetExtent();
        time = new TTimeView(TTimeView::DefaultBounds(extent));
        date = new TDateView(TDateView::DefaultBounds(extent));
        app.Insert(time);
        app.Insert(date);
    }
    std::string TimeCells() { return app.Row(0).substr(71, 9); }
    std::string DateCells() { return app.Row(24).substr(69, 10); }

    // Declared before the application, so the fake clock is in place while the application is
    // built and is removed only after the application is destroyed.
    FakeClock clock;
    tvtest::TestApp app;
    TTimeView* time = nullptr;
    TDateView* date = nullptr;
};

TEST(ClockText, TwoDigits) {
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(7), "07");
    EXPECT_EQ(TwoDigits(59), "59");
    EXPECT_EQ(TwoDigits(123), "123");
}

TEST(ClockText, DateAndDayNumber) {
    EXPECT_EQ(TDateView::DateText(2026, 1, 1), "1-1-2026");
    EXPECT_EQ(TDateView::DateText(1998, 3, 5), "5-3-1998");
    EXPECT_EQ(TDateView::DateText(2026, 12, 21), "21-12-2026");
    // Counting 31 days to each month leaves gaps, but two different dates cannot share a number.
    // Here it is 24313 * 31 + 1 = 753704.
    EXPECT_EQ(TDateView::DayNumber(2026, 1, 1), (2026 * 12 + 1) * 31 + 1);
}

TEST_F(ClockViews, PlacedAtTheEndsOfTheTopAndBottomLines) {
    EXPECT_EQ(time->GetBounds(), TRect(71, 0, 80, 1));
    // One column wider than nine, so that a two-digit day and month fit.
    EXPECT_EQ(date->GetBounds(), TRect(69, 24, 79, 25));
}

TEST_F(ClockViews, FirstIdlePassShowsTimeAndDate) {
    time->Update();
    date->Update();
    app.Flush();
    EXPECT_EQ(time->TimeText, "07:05:09");
    EXPECT_EQ(TimeCells(), "07:05:09 ");
    EXPECT_EQ(DateCells(), "1-1-2026  ");
    EXPECT_EQ(date->DayStamp, TDateView::DayNumber(2026, 1, 1));
    // The second colour of the owner's palette: the menu bar's normal text.
    EXPECT_EQ(app.Attr(71, 0), time->MapColor(2));
    EXPECT_EQ(app.Attr(69, 24), date->MapColor(2));
}

TEST_F(ClockViews, TimeRenewsOncePerSecond) {
    time->Update();
    clock.Now.Min = 6; // the same second: too soon
    time->Update();
    EXPECT_EQ(time->TimeText, "07:05:09");
    // The second moves from 9 to 10, so the whole text is rebuilt and the minute set earlier shows
    // up too.
    clock.Now.Sec = 10;
    time->Update();
    EXPECT_EQ(time->TimeText, "07:06:10");

    // From 59 to 0 the unsigned difference is large: renewed.
    clock.Now = {2026, 1, 1, 23, 59, 59};
    time->Update();
    clock.Now = {2026, 1, 2, 0, 0, 0};
    time->Update();
    app.Flush();
    EXPECT_EQ(TimeCells(), "00:00:00 ");
}

TEST_F(ClockViews, DateRedrawsWhenTheDayChanges) {
    date->Update();
    clock.Now = {2026, 12, 21, 0, 0, 1};
    date->Update();
    app.Flush();
    EXPECT_EQ(date->DayStamp, TDateView::DayNumber(2026, 12, 21));
    EXPECT_EQ(DateCells(), "21-12-2026");
}

} // namespace
