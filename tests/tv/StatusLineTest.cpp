#include "MenuTestApp.h"

#include "tv/InputBox.h"

#include <gtest/gtest.h>

using namespace menutest;

namespace {

struct EnabledGuard {
    ~EnabledGuard() {
        TView::EnableCommand(cmDelete);
        TView::EnableCommand(cmNewWin);
    }
};

} // namespace

TEST(StatusLine, KeysOfEnabledItemsBecomeCommandsKeyOnlyItemsIncluded) {
    EnabledGuard guard;
    struct Case {
        const char* Name;
        std::uint16_t Key;
        bool DeleteEnabled;
        std::vector<std::uint16_t> Expected;
    };
    const Case cases[] = {
        {"an item with text", kbF2, true, {cmNewWin}},
        {"a key-only item", kbDel, true, {cmDelete}},
        {"a key-only item of a disabled command", kbDel, false, {}},
        {"a key no item binds", kbF6, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MenuApp app;
        if (c.DeleteEnabled)
            TView::EnableCommand(cmDelete);
        else
            TView::DisableCommand(cmDelete);
        app.RunIdle();
        app.Press(c.Key);
        EXPECT_EQ(app.Commands, c.Expected);
    }
}

TEST(StatusLine, ClickSendsTheCommandOfAnEnabledItem) {
    EnabledGuard guard;
    MenuApp app;
    app.RunIdle();
    // " Alt-X Exit " takes columns 0-11, " F2 New window " 12-26, " F8 Delete " 27-37.
    app.Click(15, 24);
    EXPECT_EQ(app.Commands, std::vector<std::uint16_t>{cmNewWin});
    app.Commands.clear();
    app.Click(50, 24); // past the items
    EXPECT_TRUE(app.Commands.empty());
    TView::DisableCommand(cmDelete);
    app.RunIdle();
    app.Click(30, 24);
    EXPECT_TRUE(app.Commands.empty());
}

TEST(StatusLine, DisabledItemsAreDrawnGray) {
    EnabledGuard guard;
    MenuApp app;
    app.RunIdle();
    // " F8 Delete " starts at column 27: F8 is the hot key, D of Delete plain text.
    EXPECT_EQ(app.Attr(31, 24), 0x70);
    EXPECT_EQ(app.Attr(28, 24), 0x74);
    TView::DisableCommand(cmDelete);
    app.RunIdle();
    EXPECT_EQ(app.Attr(31, 24), 0x78);
    EXPECT_EQ(app.Attr(14, 24), 0x74); // F2 still enabled
}

TEST(StatusLine, LeavesTheKeysOfAModalDialogToTheDialog) {
    // Del is the status line's delete command, yet in an input line it deletes a character;
    // Alt+F3, which the dialog leaves unused, still closes the dialog through the status line.
    EnabledGuard guard;
    MenuApp app;
    TView::EnableCommand(cmDelete);
    app.RunIdle();
    std::string s = "abc";
    for (std::uint16_t k : {kbHome, kbDel, kbEnter})
        app.Queue(k);
    EXPECT_EQ(InputBox("Title", "Label", s, 12), cmOK);
    EXPECT_EQ(s, "bc");
    for (std::uint16_t k : {kbDel, kbAltF3})
        app.Queue(k);
    EXPECT_EQ(InputBox("Title", "Label", s, 12), cmCancel);
    EXPECT_EQ(s, "bc");
    EXPECT_TRUE(app.Commands.empty());
}
