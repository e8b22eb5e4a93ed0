/*
 * Checks the screen buffer and the terminal that has no real device behind it. The buffer tests
 * cover resizing, clearing and reading rows as text. The terminal tests queue input with FeedKey,
 * PushKey or ResizeTo and take it back with GetInput, which returns false on an empty queue
 * whatever the timeout.
 */
#include "terminal/HeadlessTerminal.h"

#include <gtest/gtest.h>

namespace {

using term::Cell;
using term::HeadlessTerminal;
using term::InputEvent;
using term::InputKind;
using term::ScreenBuffer;

TEST(ScreenBuffer, ResizeKeepsTheOverlapAndBlanksTheRest) {
    ScreenBuffer b(4, 2);
    b.At(0, 0).Ch = 'a';
    b.At(3, 1) = Cell{'z', 0x1F};
    // A cell keeps its column and row, not its place in a row-by-row count: (3, 1) is the eighth
    // cell at width 4 but the tenth at width 6.
    b.Resize(6, 3);
    EXPECT_EQ(b.RowText(0), "a     ");
    EXPECT_EQ(b.RowText(1), "   z  ");
    EXPECT_EQ(b.At(3, 1).Attr, 0x1F);
    EXPECT_EQ(b.At(5, 2), Cell{});
    b.Resize(2, 1);
    EXPECT_EQ(b.Width(), 2);
    EXPECT_EQ(b.Height(), 1);
    EXPECT_EQ(b.RowText(0), "a ");
    EXPECT_EQ(b.RowText(1), "") << "a row outside the screen reads as empty";
}

TEST(ScreenBuffer, ClearFillsEveryCellAndRowTextKeepsHighBytes) {
    ScreenBuffer b(3, 2);
    b.Clear(Cell{0xB0, 0x30});
    EXPECT_EQ(b.RowText(1), "\xB0\xB0\xB0");
    EXPECT_EQ(b.At(2, 1).Attr, 0x30);
}

TEST(HeadlessTerminal, PushedKeysComeBeforeFedInputInTheirOwnOrder) {
    HeadlessTerminal t(10, 5);
    // Fed first but read last: pushed keys overtake fed ones, yet keep their own order.
    t.FeedKey(0x011B);
    t.PushKey(0x3B00);
    t.PushKey(0x1C0D, term::kbCtrlShift);
    std::vector<std::uint16_t> got;
    InputEvent ev;
    while (t.GetInput(ev, -1))
        got.push_back(ev.KeyCode);
    EXPECT_EQ(got, (std::vector<std::uint16_t>{0x3B00, 0x1C0D, 0x011B}));
    EXPECT_FALSE(t.GetInput(ev, -1)) << "an empty queue must not block";
    // A failed read also resets the event, so the last key is not left in it.
    EXPECT_EQ(ev.Kind, InputKind::None);
}

TEST(HeadlessTerminal, FlushInputDropsEverythingQueued) {
    HeadlessTerminal t;
    t.FeedKey('a');
    t.PushKey('b');
    ASSERT_TRUE(t.Pending());
    t.FlushInput();
    EXPECT_FALSE(t.Pending());
}

TEST(HeadlessTerminal, ResizeToResizesTheScreenAndQueuesAResizeEvent) {
    HeadlessTerminal t(80, 25);
    t.ResizeTo(100, 30);
    EXPECT_EQ(t.Screen().Width(), 100);
    EXPECT_EQ(t.Screen().Height(), 30);
    InputEvent ev;
    ASSERT_TRUE(t.GetInput(ev, 0));
    EXPECT_EQ(ev.Kind, InputKind::Resize);
    EXPECT_EQ(ev.X, 100);
    EXPECT_EQ(ev.Y, 30);
}

TEST(HeadlessTerminal, SetCursorIsRecorded) {
    HeadlessTerminal t;
    t.SetCursor(5, 7, true, true);
    EXPECT_EQ(t.CursorX, 5);
    EXPECT_EQ(t.CursorY, 7);
    EXPECT_TRUE(t.CursorVisible);
    EXPECT_TRUE(t.CursorBlock);
}

} // namespace
