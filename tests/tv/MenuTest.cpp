/*
 * Drives the menu bar and its boxes by keyboard, mouse and shortcut, then checks the commands that
 * arrive and what is on the screen. While a menu is open it runs its own event loop, so a test
 * either queues all its input beforehand or lets a script feed one key at a time with a screen
 * shot before each. Every such sequence must end with the menu closed. Tests that disable commands
 * enable them again, because the command set is shared through TView and not held by one
 * application.
 */
#include "MenuTestApp.h"

#include "tv/TMenu.h"
#include "tv/TMenuBox.h"
#include "tv/TSubMenu.h"

#include <gtest/gtest.h>

#include <memory>

using namespace menutest;

namespace {

// The high four bits are the background and the low four the foreground. A disabled item differs
// from its enabled form only by the added 8 in the foreground.
constexpr std::uint8_t attrNormal = 0x70, attrDisabled = 0x78, attrSelected = 0x20,
                       attrSelDisabled = 0x28;

std::string Repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

// A row shorter than the prefix compares as unequal, so this gives false and does not throw.
bool StartsWith(const std::string& row, const std::string& prefix) {
    return row.compare(0, prefix.size(), prefix) == 0;
}

// With no menu running, the top view is either unset or the application itself.
bool NoModalView(MenuApp& app) {
    return TView::TheTopView == nullptr || TView::TheTopView == &app;
}

} // namespace

TEST(MenuBar, DrawsTitlesWithHotKeysColoured) {
    MenuApp app;
    app.RunIdle();
    EXPECT_EQ(app.Row(0).substr(0, 32), "  File  Recode  Windows  Quick  ");
    EXPECT_EQ(app.Attr(2, 0), 0x74); // the hot key F
    EXPECT_EQ(app.Attr(3, 0), attrNormal);
}

// Keys are all queued at once. Expected lists the commands in order of arrival and is empty where
// the menu closes without a choice.
struct KeyCase {
    const char* Name;
    std::vector<std::uint16_t> Keys;
    std::vector<std::uint16_t> Expected;
};

TEST(MenuBar, KeyboardChoosesCommands) {
    const KeyCase cases[] = {
        {"F10 then Enter opens the first box, Enter takes its first item",
         {kbF10, kbEnter, kbEnter},
         {cmNewWin}},
        {"Alt+F, Down skips the separator", {kbAltF, kbDown, kbEnter}, {cmViewHex}},
        {"Up wraps to the last item", {kbAltF, kbUp, kbEnter}, {cmDelete}},
        {"End and Home", {kbAltF, kbEnd, kbHome, kbEnter}, {cmNewWin}},
        {"a hot key letter in the box", {kbAltF, 'd'}, {cmDelete}},
        {"an upper-case hot key letter", {kbAltF, 'H'}, {cmViewHex}},
        {"Right moves to the next box", {kbAltF, kbRight, kbEnter}, {cmViewDecoded}},
        {"Left from the first box wraps to the last title, a command item",
         {kbAltF, kbLeft, kbEnter},
         {cmBelowBar}},
        {"Alt+letter of another title inside a box",
         {kbAltF, kbAltR, kbDown, kbEnter},
         {cmViewLog}},
        {"a command title on the bar", {kbAltQ}, {cmBelowBar}},
        {"F10 and a plain letter on the bar", {kbF10, 'r', kbEnter}, {cmViewDecoded}},
        {"F10 and Down opens the box", {kbF10, kbDown, kbDown, kbEnter}, {cmViewHex}},
        {"a shortcut key while a box is open", {kbAltF, kbF3}, {cmViewDecoded}},
        {"Esc in a box closes the whole menu", {kbAltF, kbEsc}, {}},
        {"Esc on the bar", {kbF10, kbEsc}, {}},
        {"a letter that is no hot key does nothing", {kbAltF, 'z', kbEsc}, {}},
    };
    // Each case gets a new application, so a highlight remembered from one case cannot change the
    // next.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        MenuApp app;
        for (std::uint16_t k : c.Keys)
            app.Queue(k);
        app.Pump();
        EXPECT_EQ(app.Commands, c.Expected);
        // Closed again: nothing of a box is left on the screen, the bar is not highlighted.
        EXPECT_TRUE(NoModalView(app));
        // \xDA is the top left corner of a box frame, which would stand on row 1 just below the
        // bar.
        EXPECT_EQ(app.Row(1).find('\xDA'), std::string::npos);
        // Column 1 is the blank in front of "File". It belongs to that title and changes colour
        // with it.
        EXPECT_EQ(app.Attr(1, 0), attrNormal);
    }
}

// The second opening has no arrow key, so Enter would give cmNewWin if the highlight had gone back
// to the first item.
TEST(MenuBar, LastChoiceIsHighlightedNextTime) {
    MenuApp app;
    app.Queue(kbAltF);
    app.Queue(kbEnd);
    app.Queue(kbEnter);
    app.Pump();
    app.Queue(kbAltF);
    app.Queue(kbEnter);
    app.Pump();
    EXPECT_EQ(app.Commands, (std::vector<std::uint16_t>{cmDelete, cmDelete}));
}

TEST(MenuBox, DrawsFrameItemsShortcutsAndSeparator) {
    MenuApp app;
    app.RunScript(kbAltF, {kbEsc});
    ASSERT_EQ(app.Shots.size(), 1u);
    const auto& s = app.Shots[0];
    // "View as ~h~ex" with "Shift+F3" is the widest item: 11 + 6 + 8 + 2 columns.
    const int w = 27;
    // A blank and a frame character on each side take four of the 27 columns, which leaves 23 for
    // the horizontal line. Four items, the separator included, and two frame rows fill screen rows
    // 1 to 6.
    EXPECT_EQ(s[1].substr(0, w), " \xDA" + Repeat('\xC4', w - 4) + "\xBF ");
    EXPECT_EQ(s[2].substr(0, w), " \xB3 New window...      F2 \xB3 ");
    EXPECT_EQ(s[3].substr(0, w), " \xC3" + Repeat('\xC4', w - 4) + "\xB4 ");
    EXPECT_EQ(s[4].substr(0, w), " \xB3 View as hex  Shift+F3 \xB3 ");
    EXPECT_EQ(s[5].substr(0, w), " \xB3 Delete...          F8 \xB3 ");
    EXPECT_EQ(s[6].substr(0, w), " \xC0" + Repeat('\xC4', w - 4) + "\xD9 ");
}

TEST(MenuBox, DisabledItemsAreGrayAndCannotBeChosen) {
    MenuApp app;
    TView::DisableCommand(cmViewHex);
    // The menu items learn of the changed command set through a broadcast sent while idle. Without
    // this step the item would still be enabled when the box opens.
    app.RunIdle();
    // Down lands on the disabled item; Enter there does nothing and the box stays open.
    app.RunScript(kbAltF, {kbDown, kbEnter, kbEsc});
    ASSERT_EQ(app.Shots.size(), 3u);
    EXPECT_TRUE(app.Commands.empty());
    TView::EnableCommand(cmViewHex);
}

TEST(MenuBox, ColoursOfNormalSelectedAndDisabledItems) {
    MenuApp app;
    TView::DisableCommand(cmViewHex);
    app.RunIdle();
    // Row 2 is New window, row 4 View as hex; read the colours at each step.
    app.Script = {kbDown, kbEsc};
    app.Queue(kbAltF);
    app.Pump();
    ASSERT_EQ(app.ShotAttrs.size(), 2u);
    // The first index is the shot, then row, then column. Column 4 is the second letter of each
    // item, which avoids the N of "New window", a hot key with its own colour. Shot 0 was taken
    // before Down and shot 1 after it.
    EXPECT_EQ(app.ShotAttrs[0][2][4], attrSelected);
    EXPECT_EQ(app.ShotAttrs[0][4][4], attrDisabled);
    EXPECT_EQ(app.ShotAttrs[1][2][4], attrNormal);
    EXPECT_EQ(app.ShotAttrs[1][4][4], attrSelDisabled);
    TView::EnableCommand(cmViewHex);
}

// "View as hex" and "View log file" both use Shift+F3. The search goes through the tree in menu
// order and passes over disabled items, so the second one gets the key only when the first is
// disabled.
TEST(MenuShortcut, FirstEnabledItemInMenuOrderTakesTheKey) {
    struct Case {
        const char* Name;
        bool HexEnabled, LogEnabled;
        std::vector<std::uint16_t> Expected;
    };
    const Case cases[] = {
        {"both enabled: the File menu's item", true, true, {cmViewHex}},
        {"hex disabled: the Recode menu's item", false, true, {cmViewLog}},
        {"both disabled: nothing", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MenuApp app;
        TView::EnableCommand(cmViewHex);
        TView::EnableCommand(cmViewLog);
        if (!c.HexEnabled) TView::DisableCommand(cmViewHex);
        if (!c.LogEnabled) TView::DisableCommand(cmViewLog);
        app.RunIdle();
        app.Press(kbShiftF3);
        EXPECT_EQ(app.Commands, c.Expected);
        // The same inside an open menu.
        app.Commands.clear();
        // The Windows box contains neither item, so the shortcut has to be looked up in the whole
        // menu tree and not just in the open box.
        app.Queue(kbAltW);
        app.Queue(kbShiftF3);
        // When no item takes the key the box stays open, and Esc is needed to end its loop.
        if (c.Expected.empty()) app.Queue(kbEsc);
        app.Pump();
        EXPECT_EQ(app.Commands, c.Expected);
    }
    TView::EnableCommand(cmViewHex);
    TView::EnableCommand(cmViewLog);
}

TEST(MenuItems, StartDisabledWhenTheirCommandIsAndFollowTheCommandSet) {
    MenuApp app;
    TView::DisableCommand(cmDelete);
    // A new item takes its disabled state from the command set at the moment it is created, with
    // no broadcast needed.
    std::unique_ptr<TMenuItem> item(NewItem("~D~elete", "", kbNoKey, cmDelete, 0));
    EXPECT_TRUE(item->Disabled);
    // The File box holds New window, the separator, View as hex and Delete, so Delete is three
    // steps after the first item.
    TMenuItem* del = TProgram::MenuBar->Menu->Items->SubMenu->Items->Next->Next->Next;
    ASSERT_EQ(del->Command, cmDelete);
    app.RunIdle(); // the command set change is broadcast
    EXPECT_TRUE(del->Disabled);
    TView::EnableCommand(cmDelete);
    app.RunIdle();
    EXPECT_FALSE(del->Disabled);
    std::unique_ptr<TMenuItem> line(NewLine());
    EXPECT_TRUE(line->IsSeparator());
    EXPECT_FALSE(line->Disabled);
}

// The status line has one definition for context 0, with the full key list, and one for all other
// contexts, with Alt-X alone followed by the hint. Highlighting an item sets its context: 100, 104
// and 112 in the three shots, as Down steps over the separator. After the menu closes the context
// is 0 again. Entries with an empty text work as keys but are not drawn.
TEST(MenuHelp, HighlightedItemGivesTheHelpContextAndHint) {
    MenuApp app;
    app.RunIdle();
    EXPECT_TRUE(StartsWith(app.Row(24), " Alt-X Exit  F2 New window  F8 Delete  "));
    app.RunScript(kbAltF, {kbDown, kbDown, kbEsc});
    ASSERT_EQ(app.Shots.size(), 3u);
    EXPECT_TRUE(StartsWith(app.Shots[0][24], " Alt-X Exit \xB3 Open a new file tree window  "));
    EXPECT_TRUE(
        StartsWith(app.Shots[1][24], " Alt-X Exit \xB3 View current file in a hex window  "));
    EXPECT_TRUE(
        StartsWith(app.Shots[2][24], " Alt-X Exit \xB3 Delete highlighted or tagged file(s)  "));
    app.RunIdle();
    EXPECT_TRUE(StartsWith(app.Row(24), " Alt-X Exit  F2 New window  F8 Delete     "));
}

TEST(MenuHelp, BarTitleGivesItsOwnContext) {
    MenuApp app;
    app.RunScript(kbF10, {kbEsc});
    ASSERT_EQ(app.Shots.size(), 1u);
    EXPECT_TRUE(StartsWith(app.Shots[0][24], " Alt-X Exit \xB3 File related commands  "));
    EXPECT_EQ(app.Shots[0][0].substr(0, 8), "  File  ");
}

TEST(MenuMouse, ClickOpensABoxAndAClickInItChooses) {
    MenuApp app;
    app.QueueClick(2, 0);
    // Row 5 of the File box is Delete: the frame is on row 1 and the items start on row 2.
    app.QueueClick(5, 5);
    app.Pump();
    EXPECT_EQ(app.Commands, std::vector<std::uint16_t>{cmDelete});
}

TEST(MenuMouse, DragFromTitleToItem) {
    MenuApp app;
    app.Drag({10, 0}, {12, 2}); // Recode, then its first item
    EXPECT_EQ(app.Commands, std::vector<std::uint16_t>{cmViewDecoded});
}

TEST(MenuMouse, ClickOutsideClosesWithoutCommand) {
    MenuApp app;
    app.QueueClick(2, 0);
    app.QueueClick(60, 15);
    app.Pump();
    EXPECT_TRUE(app.Commands.empty());
    EXPECT_TRUE(NoModalView(app));
    EXPECT_EQ(app.Row(2).find("New window"), std::string::npos);
}

TEST(MenuMouse, ClickOnTheBarBesideTheTitlesOpensNothing) {
    MenuApp app;
    // The last title ends before column 32, so column 60 is on the bar but on no title.
    app.Click(60, 0);
    EXPECT_TRUE(app.Commands.empty());
    EXPECT_TRUE(NoModalView(app));
    EXPECT_EQ(app.Row(1).find('\xDA'), std::string::npos);
}

TEST(MenuMouse, ClickOnAnotherTitleSwitchesBoxes) {
    MenuApp app;
    app.QueueClick(2, 0);
    app.QueueClick(10, 0);
    // Row 3 is the second item of the Recode box, which proves that the second click replaced the
    // File box.
    app.QueueClick(12, 3);
    app.Pump();
    EXPECT_EQ(app.Commands, std::vector<std::uint16_t>{cmViewLog});
}

// The first corner passed to BoxRect is the wanted position and the second the limit. The width is
// 3 + 6 + 3 = 12 and the height two items plus two frame rows, so the box spans 5 to 17 and 1 to
// 5. Near the edge it moves to 80 - 12 = 68 and 25 - 4 = 21 and keeps its size.
TEST(MenuBoxGeometry, SizesToItemsAndStaysInsideBounds) {
    std::unique_ptr<TMenu> menu(
        NewMenu(NewItem("~A~", "", kbNoKey, 300, 0, NewSubMenu("~S~ub", 0, NewMenu(nullptr)))));
    // "~S~ub" takes its three columns, six of frame and margins, and three for the mark.
    EXPECT_EQ(TMenuBox::BoxRect(TRect(5, 1, 80, 25), menu.get()), TRect(5, 1, 17, 5));
    // Too far right or down: moved back inside.
    EXPECT_EQ(TMenuBox::BoxRect(TRect(75, 23, 80, 25), menu.get()), TRect(68, 21, 80, 25));
    // Narrow items still give the minimum width of ten.
    std::unique_ptr<TMenu> narrow(NewMenu(NewItem("~A~", "", kbNoKey, 300, 0)));
    // One column of text plus six gives 7, which is raised to 10. The height is one item plus two
    // frame rows.
    EXPECT_EQ(TMenuBox::BoxRect(TRect(0, 1, 80, 25), narrow.get()), TRect(0, 1, 10, 4));
}

TEST(MenuViewHotKey, SearchesSubmenusInOrder) {
    std::unique_ptr<TMenuBar> bar(new TMenuBar(TRect(0, 0, 80, 1), BuildMenu()));
    TMenuItem* p = bar->HotKey(kbF8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Command, cmDelete);
    EXPECT_EQ(bar->HotKey(kbF9), nullptr);
    // Some items carry kbNoKey as their key code, so a search for it must find nothing and not the
    // first of them.
    EXPECT_EQ(bar->HotKey(kbNoKey), nullptr);
    // The letter is matched without regard to case against the marked hot key of each title.
    EXPECT_EQ(bar->FindItem('w')->Name, "~W~indows");
    EXPECT_EQ(bar->FindItem('x'), nullptr);
    TSubMenu sub("~X~tra", 7, NewMenu(nullptr));
    // An item counts as a submenu even when the menu it holds is empty.
    EXPECT_TRUE(sub.IsSubMenu());
    EXPECT_EQ(sub.HelpCtx, 7);
}
