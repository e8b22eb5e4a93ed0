// Drawing: palettes, clipping to the owner chain, views in front, shadows and window frames.

#include "TvTestSupport.h"

#include "tv/TDialog.h"
#include "tv/TDrawBuffer.h"
#include "tv/TFrame.h"
#include "tv/TScreen.h"
#include "tv/TScrollBar.h"
#include "tv/TWindow.h"

#include <gtest/gtest.h>

namespace {

// Fills itself with one character in its owner's first colour.
class Filler : public TView {
public:
    Filler(const TRect& r, char c) : TView(r), Ch(c) {}
    void Draw() override {
        TDrawBuffer b;
        b.MoveChar(0, Ch, static_cast<std::uint8_t>(GetColor(1)), Size.X);
        WriteLine(0, 0, Size.X, Size.Y, b);
    }
    char Ch;
};

TEST(CoreDraw, DesktopShowsTheBackgroundPattern) {
    tvtest::TestApp app(20, 5);
    app.Flush();
    EXPECT_EQ(app.Row(1), std::string(20, '\xB0'));
    EXPECT_EQ(app.Attr(0, 1), 0x71);
}

TEST(CoreDraw, OutputIsClippedToTheOwnerChainAndHiddenUnderViewsInFront) {
    tvtest::TestApp app(30, 8);
    auto* g = new TGroup({2, 1, 12, 4}); // screen rows 2..4, columns 2..11
    app.DeskTop->Insert(g);
    g->Insert(new Filler({-3, 0, 20, 2}, 'a'));         // sticks out of the group on both sides
    app.DeskTop->Insert(new Filler({6, 0, 8, 5}, 'F')); // in front of the group
    app.Flush();
    const std::string bg(1, '\xB0');
    EXPECT_EQ(app.Row(2).substr(0, 14), bg + bg + "aaaaFFaaaa" + bg + bg);
    EXPECT_EQ(app.Row(3).substr(0, 14), bg + bg + "aaaaFFaaaa" + bg + bg);
    // The group's third row has no subview: the group draws nothing of its own there.
    EXPECT_EQ(app.Row(4).substr(6, 2), "FF");
}

TEST(CoreDraw, ShadowsDarkenWhatLiesRightAndBelow) {
    tvtest::TestApp app(30, 12);
    auto* w = new TWindow({2, 1, 18, 7}, "", wnNoNumber); // screen rows 2..7, cols 2..17
    app.DeskTop->Insert(w);
    app.Flush();
    struct Case {
        int X, Y;
        bool Shadowed;
    } cases[] = {{18, 2, false}, {18, 3, true}, {19, 7, true},  {20, 3, false}, {3, 8, false},
                 {4, 8, true},   {19, 8, true}, {20, 8, false}, {17, 7, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(app.Attr(c.X, c.Y) == TView::ShadowAttr, c.Shadowed) << c.X << "," << c.Y;
        if (c.Shadowed) {
            EXPECT_EQ(app.Char(c.X, c.Y), '\xB0'); // the character stays
        }
    }
    // Moving the window takes its shadow along.
    w->MoveTo(10, 1);
    app.Flush();
    EXPECT_EQ(app.Attr(4, 8), 0x71);
    EXPECT_EQ(app.Attr(12, 8), TView::ShadowAttr);
}

TEST(CoreDraw, ActiveWindowFrameHasTitleIconsAndDoubleLines) {
    tvtest::TestApp app(40, 12);
    auto* w = new TWindow({0, 0, 30, 8}, "Files", 3);
    app.DeskTop->Insert(w);
    app.Flush();
    const std::string top = app.Row(1).substr(0, 30);
    EXPECT_EQ(top.substr(0, 5), "\xC9\xCD[\xFE]");
    EXPECT_NE(top.find(" Files "), std::string::npos);
    EXPECT_EQ(top.substr(23, 7), "3\xCD[\x18]\xCD\xBB");
    EXPECT_EQ(app.Row(8).substr(27, 3), "\xCD\xC4\xD9"); // the resize corner
    EXPECT_EQ(app.Attr(0, 1), 0x1F);                     // blue window, active frame
    EXPECT_EQ(app.Attr(3, 1), 0x1A);                     // icon colour
    EXPECT_EQ(app.Attr(1, 2) & 0xF0, 0x10);              // blue interior
}

TEST(CoreDraw, InactiveFramesAreSingleWithoutIcons) {
    tvtest::TestApp app(40, 12);
    auto* back = new TWindow({0, 0, 30, 8}, "Back", wnNoNumber);
    app.DeskTop->Insert(back);
    app.DeskTop->Insert(new TWindow({0, 9, 30, 10}, "Front", wnNoNumber));
    app.Flush();
    EXPECT_EQ(app.Row(1).substr(0, 5), "\xDA\xC4\xC4\xC4\xC4");
    EXPECT_EQ(app.Row(8).substr(28, 2), "\xC4\xD9");
    EXPECT_EQ(app.Attr(0, 1), 0x17);
}

TEST(CoreDraw, DialogsAreGrayAndLinesOfFramedViewsJoinTheFrame) {
    tvtest::TestApp app(40, 12);
    auto* d = new TDialog({0, 0, 30, 8}, "Ask");
    auto* inner = new TView({1, 1, 8, 4});
    inner->Options |= ofFramed;
    d->Insert(inner);
    app.DeskTop->Insert(d);
    app.Flush();
    EXPECT_EQ(app.Attr(0, 1), 0x7F);
    EXPECT_EQ(app.Char(8, 1), '\xD1'); // single line meeting the double top border
    EXPECT_EQ(app.Char(8, 3), '\xB3');
    EXPECT_EQ(app.Char(0, 5), '\xC7'); // and the left border
    EXPECT_EQ(app.Char(8, 5), '\xD9');
}

TEST(CoreDraw, PaletteIndexesOutOfRangeGiveTheErrorAttribute) {
    tvtest::TestApp app(20, 5);
    auto* w = new TWindow({0, 0, 10, 4}, "", wnNoNumber);
    app.DeskTop->Insert(w);
    auto* v = new TView({1, 1, 2, 2});
    w->Insert(v);
    EXPECT_EQ(v->MapColor(6), 0x1E);
    EXPECT_EQ(v->MapColor(9), TView::ErrorAttr); // the blue window has eight entries
    EXPECT_EQ(v->MapColor(0), TView::ErrorAttr);
    EXPECT_EQ(v->GetColor(0x0706), 0x711E);
}

TEST(CoreDraw, DrawBufferWritesHotKeysAndKeepsAttributesWhenAskedTo) {
    TDrawBuffer b;
    b.MoveChar(0, ' ', 0x10, 10);
    b.MoveCStr(1, "~O~pen", 0x3F1E);
    b.MoveStr(7, "ab", 0);
    EXPECT_EQ(b.Text(10), " Open  ab ");
    EXPECT_EQ(b.At(1).Attr, 0x3F);
    EXPECT_EQ(b.At(2).Attr, 0x1E);
    EXPECT_EQ(b.At(7).Attr, 0x10);
    EXPECT_EQ(CStrLen("~O~pen"), 4);
    EXPECT_EQ(CStrLen("plain"), 5);
}

TEST(CoreDraw, ScrollBarShowsArrowsAndIndicator) {
    tvtest::TestApp app(20, 12);
    auto* w = new TWindow({0, 0, 10, 10}, "", wnNoNumber);
    app.DeskTop->Insert(w);
    TScrollBar* bar = w->StandardScrollBar(sbVertical);
    bar->SetParams(0, 0, 10, 5, 1);
    app.Flush();
    std::string column;
    for (int y = 2; y < 10; ++y)
        column += app.Char(9, y);
    EXPECT_EQ(column, "\x1E\xFE\xB1\xB1\xB1\xB1\xB1\x1F");
    bar->SetValue(10);
    app.Flush();
    EXPECT_EQ(app.Char(9, 8), '\xFE');
}

TEST(CoreDraw, DrawingOutsideTheLoopReachesTheTerminalAtItsPace) {
    tvtest::TestApp app(30, 8);
    auto* box = new Filler({2, 1, 12, 3}, 'x');
    app.DeskTop->Insert(box);
    // A frame after the last update, a draw goes out at once.
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    int before = app.Terminal().Flushes;
    box->Ch = 'y';
    box->DrawView();
    EXPECT_EQ(app.Terminal().Flushes, before + 1);
    EXPECT_EQ(app.Row(2).substr(2, 10), std::string(10, 'y'));
    // Within the interval the next draw waits for a later update...
    box->Ch = 'z';
    box->DrawView();
    EXPECT_EQ(app.Terminal().Flushes, before + 1);
    // ...unless input came: the answer to a key goes out at once.
    TScreen::InputArrived();
    box->DrawView();
    EXPECT_EQ(app.Terminal().Flushes, before + 2);
    // A group's draw is one flush, not one per subview.
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    before = app.Terminal().Flushes;
    app.DeskTop->DrawView();
    EXPECT_EQ(app.Terminal().Flushes, before + 1);
}

TEST(CoreDraw, AViewDrawnSoonIsDrawnWithTheNextUpdate) {
    tvtest::TestApp app(30, 8);
    auto* box = new Filler({2, 1, 12, 3}, 'x');
    auto* gone = new Filler({14, 1, 20, 3}, 'g');
    app.DeskTop->Insert(box);
    app.DeskTop->Insert(gone);
    app.Flush();
    box->Ch = 'y';
    box->DrawViewSoon();
    box->DrawViewSoon();
    gone->Ch = 'h';
    gone->DrawViewSoon();
    app.DeskTop->Destroy(gone); // forgotten: not drawn later
    EXPECT_EQ(app.Row(2).substr(2, 10), std::string(10, 'x')) << "not due yet";
    const int before = app.Terminal().Flushes;
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    TScreen::FlushWhenDue();
    EXPECT_EQ(app.Terminal().Flushes, before + 1);
    EXPECT_EQ(app.Row(2).substr(2, 10), std::string(10, 'y'));
    // When an update is due the view is drawn at once.
    tvtest::FakeNow += TScreen::UpdateIntervalMs;
    box->Ch = 'w';
    box->DrawViewSoon();
    EXPECT_EQ(app.Row(2).substr(2, 10), std::string(10, 'w'));
}

} // namespace
