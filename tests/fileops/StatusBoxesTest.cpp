#include "common/RecordingApp.h"

#include "fileops/StatusBoxes.h"
#include "fileops/TProgressBar.h"
#include "fileops/TStatusDialog.h"
#include "resources/AppCommands.h"
#include "tv/Message.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TScreen.h"
#include "tv/TStaticText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

std::string Bar(int filled, int width) {
    return std::string(static_cast<std::size_t>(filled), '\xB2') +
           std::string(static_cast<std::size_t>(width - filled), '\xB0');
}

TEST(ProgressBar, FilledCells) {
    struct Case {
        std::int32_t Value, Total;
        int Cells;
    };
    for (const Case& c : {Case{0, 100, 0}, Case{50, 100, 14}, Case{99, 100, 28}, Case{100, 100, 29},
                          Case{150, 100, 29}, Case{50, 0, 0}, Case{-5, 100, 0},
                          Case{2'000'000'000, 2'100'000'000, 27}, Case{INT32_MAX, INT32_MAX, 29}}) {
        EXPECT_EQ(TProgressBar::FilledCells(29, c.Value, c.Total), c.Cells)
            << c.Value << " of " << c.Total;
    }
}

TEST(WaitBox, Geometry) {
    struct Case {
        int Length, Width, Column;
    };
    for (const Case& c : {Case{17, 40, 11}, Case{0, 40, 19}, Case{36, 40, 1}, Case{37, 40, 1},
                          Case{38, 42, 1}, Case{40, 44, 1}, Case{75, 79, 1}}) {
        const WaitBoxLayout layout = WaitBoxGeometry(c.Length);
        EXPECT_EQ(layout.Width, c.Width) << c.Length;
        EXPECT_EQ(layout.TextColumn, c.Column) << c.Length;
        // The text and its one spare column stay inside the frame.
        EXPECT_LE(layout.TextColumn + c.Length + 1, layout.Width - 1) << c.Length;
    }
}

TEST(WaitBox, ShowsTheTextInsideTheBox) {
    RecordingApp app;
    TDialog* box = MakeWaitBox("Scanning C: drive");
    EXPECT_EQ(box->Size, TPoint(40, 7));
    EXPECT_EQ(box->Title, "Please wait...");
    EXPECT_EQ(box->Flags & (wfMove | wfClose), 0);
    EXPECT_EQ(box->Options & ofCentered, ofCentered);
    auto* text = tvtest::FirstView<TStaticText>(box);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetBounds(), TRect(11, 3, 29, 4));
    app.DeskTop->Insert(box);
    EXPECT_EQ(app.ViewRow(text, 0), "Scanning C: drive ");
    app.DeskTop->Destroy(box);
}

TEST(StatusBox, RedrawsOnRequestAtTheTerminalsPace) {
    RecordingApp app;
    CloseStatusBox(); // nothing open: nothing happens
    ShowStatus("nobody listens");
    OpenStatusBox();
    ASSERT_NE(StatusBox, nullptr);
    TStatusDialog* box = StatusBox;
    EXPECT_EQ(box->Size, TPoint(40, 5));
    EXPECT_EQ(box->Title, "Status");
    EXPECT_EQ(box->Owner, app.DeskTop);
    EXPECT_EQ(box->Flags & (wfMove | wfClose), 0);
    OpenStatusBox();
    EXPECT_EQ(StatusBox, box) << "a second open keeps the box";
    OpenProgressBox(100);
    EXPECT_EQ(StatusBox, box);
    EXPECT_EQ(tvtest::FirstView<TProgressBar>(box), nullptr);

    auto* line = tvtest::FirstView<TStaticText>(box);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBounds(), TRect(2, 2, 38, 3));
    // No flush here: the long operation does not return to the event loop, so the redraw
    // itself must push the screen to the terminal once an update is due.
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    int flushes = app.Terminal().Flushes;
    ShowStatus("Deleting T:\\A.TXT");
    EXPECT_EQ(app.Terminal().Flushes, flushes + 1);
    const std::string shownA = std::string(9, ' ') + "Deleting T:\\A.TXT" + std::string(10, ' ');
    EXPECT_EQ(app.ViewRow(line, 0), shownA);
    // Within the same interval the box waits for the next update, which shows the last text.
    flushes = app.Terminal().Flushes;
    ShowStatus("Deleting T:\\B.TXT");
    ShowStatus("Deleting T:\\C.TXT");
    EXPECT_EQ(app.Terminal().Flushes, flushes);
    EXPECT_EQ(app.ViewRow(line, 0), shownA);
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    ShowStatus("Deleting T:\\C.TXT");
    EXPECT_EQ(app.Terminal().Flushes, flushes + 1);
    EXPECT_EQ(app.ViewRow(line, 0),
              std::string(9, ' ') + "Deleting T:\\C.TXT" + std::string(10, ' '));
    // The same text again changes nothing on the screen, so nothing is sent.
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    flushes = app.Terminal().Flushes;
    ShowStatus("Deleting T:\\C.TXT");
    EXPECT_EQ(app.Terminal().Flushes, flushes);
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    // One row of 36 columns: a wider text breaks at its last blank and loses the path.
    ShowStatus("Deleting T:\\SOME\\DEEPER\\DIRECTORY\\LETTER.TXT");
    EXPECT_EQ(app.ViewRow(line, 0), std::string(14, ' ') + "Deleting" + std::string(14, ' '));

    CloseStatusBox();
    EXPECT_EQ(StatusBox, nullptr);
    EXPECT_EQ(app.WindowCount(), 0);
    ShowStatus("after closing");

    // A box disposed of by its owner is no longer the open box: the senders reach nothing and
    // the next open makes a new box.
    OpenProgressBox(100);
    ASSERT_NE(StatusBox, nullptr);
    app.DeskTop->Destroy(StatusBox);
    EXPECT_EQ(StatusBox, nullptr);
    ShowStatus("nobody listens");
    MessageLong(StatusBox, evBroadcast, cmProgressAdd, 10);
    OpenStatusBox();
    ASSERT_NE(StatusBox, nullptr);
    EXPECT_EQ(StatusBox->Owner, app.DeskTop);
    CloseStatusBox();
}

TEST(ProgressBox, FollowsTheAmountsSent) {
    RecordingApp app;
    OpenProgressBox(100);
    ASSERT_NE(StatusBox, nullptr);
    EXPECT_EQ(StatusBox->Size, TPoint(40, 7));
    auto* bar = tvtest::FirstView<TProgressBar>(StatusBox);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetBounds(), TRect(5, 4, 34, 5));
    const TPoint barAt = bar->MakeGlobal(TPoint(0, 0));
    EXPECT_EQ(app.Row(barAt.Y).substr(static_cast<std::size_t>(barAt.X - 3), 3), "0% ");
    EXPECT_EQ(app.Row(barAt.Y).substr(static_cast<std::size_t>(barAt.X + 29), 5), " 100%");
    EXPECT_EQ(app.ViewRow(bar, 0), Bar(0, 29));

    struct Step {
        std::int32_t Add;
        int Filled;
    };
    // Each step is an interval after the last; a step that fills no other cell draws nothing.
    for (const Step& s : {Step{50, 14}, Step{1, 14}, Step{48, 28}, Step{1, 29}, Step{50, 29}}) {
        tvtest::FakeNow += TScreen::UpdateIntervalMs;
        const int flushes = app.Terminal().Flushes;
        const bool changes = s.Filled != TProgressBar::FilledCells(29, bar->Value, bar->Total);
        MessageLong(StatusBox, evBroadcast, cmProgressAdd, s.Add);
        EXPECT_EQ(app.Terminal().Flushes, flushes + (changes ? 1 : 0)) << "after adding " << s.Add;
        EXPECT_EQ(app.ViewRow(bar, 0), Bar(s.Filled, 29)) << "after adding " << s.Add;
    }
    EXPECT_EQ(bar->Value, 150);
    CloseStatusBox();

    OpenProgressBox(0);
    MessageLong(StatusBox, evBroadcast, cmProgressAdd, 1000);
    EXPECT_EQ(app.ViewRow(tvtest::FirstView<TProgressBar>(StatusBox), 0), Bar(0, 29));
    CloseStatusBox();
    EXPECT_EQ(app.WindowCount(), 0);
}

} // namespace
