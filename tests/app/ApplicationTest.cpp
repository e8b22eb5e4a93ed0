/*
 * The tests run the application on the fixture's headless screen of 80 by 25 and compare what it
 * shows and holds with the resource tables or with literal text. Tests of the running program call
 * Start, which runs the first idle pass and the key it queues, then feed keys or commands. Results
 * are read from the screen rows, the application object and the static members of TProgram and
 * TView. The display preferences are globals that outlive the application object, so a test that
 * changes them has to put them back.
 */
#include "AppTestSupport.h"

#include "app/ExitDirectory.h"
#include "app/THintStatusLine.h"
#include "app/log/OperationLog.h"
#include "dos/Cp866.h"
#include "fileops/TTextLines.h"
#include "fileops/TTextViewWindow.h"
#include "fileops/TTextViewer.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "resources/AppCommands.h"
#include "resources/ResourceTables.h"
#include "tv/TMenu.h"
#include "tv/TMenuBar.h"
#include "tv/TMenuItem.h"
#include "tv/TStatusLine.h"
#include "tv/TWindow.h"

#include <fstream>
#include <iterator>
#include <vector>

using apptest::AppFixture;

namespace {

// ForEach visits the subviews from front to back, so front() of the result is the top window, the
// one a key has just opened. Desktop views that are not windows fail the cast and are left out.
std::vector<TWindow*> Windows() {
    std::vector<TWindow*> found;
    TProgram::DeskTop->ForEach([&found](TView* v) {
        if (auto* w = dynamic_cast<TWindow*>(v)) found.push_back(w);
    });
    return found;
}

bool Overlap(const TRect& a, const TRect& b) {
    // Intersect changes the rectangle it is called on, hence the copy. Right and bottom edges are
    // exclusive: windows on rows 0 to 11 and 12 to 23 share the edge value 12 and do not overlap.
    TRect r = a;
    r.Intersect(b);
    return !r.Empty();
}

} // namespace

TEST_F(AppFixture, MenuBarIsTheStoredMainMenu) {
    Start();
    EXPECT_EQ(Row(0).substr(0, 40), "  File  Recode  Options  Windows  Help  ");
    // The menu is a linked list, walked in step with the table. A missing entry stops at an ASSERT
    // before the pointer is used; a surplus one leaves a non-null pointer after the loop, which
    // the closing check reports.
    TMenuItem* sub = TProgram::MenuBar->Menu->Items;
    for (const SubMenuDef& def : MainMenuDefs()) {
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->Name, def.Text);
        EXPECT_EQ(sub->HelpCtx, def.HelpCtx);
        ASSERT_NE(sub->SubMenu, nullptr);
        TMenuItem* item = sub->SubMenu->Items;
        for (const MenuItemDef& d : def.Items) {
            ASSERT_NE(item, nullptr) << def.Text;
            // A null Text in the table stands for a separator, so only the kind of the item is
            // checked.
            if (d.Text == nullptr) {
                EXPECT_TRUE(item->IsSeparator());
            } else {
                EXPECT_EQ(item->Name, d.Text);
                EXPECT_EQ(item->Command, d.Command) << d.Text;
                EXPECT_EQ(item->KeyCode, d.KeyCode) << d.Text;
                EXPECT_EQ(item->HelpCtx, d.HelpCtx) << d.Text;
                EXPECT_EQ(item->Param, d.ShortcutText ? d.ShortcutText : "") << d.Text;
            }
            item = item->Next;
        }
        EXPECT_EQ(item, nullptr);
        sub = sub->Next;
    }
    EXPECT_EQ(sub, nullptr);
}

TEST_F(AppFixture, StatusLineHasBothStoredDefinitionsOnTheLastRow) {
    Start();
    auto* line = dynamic_cast<THintStatusLine*>(TProgram::StatusLine);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Origin.Y, 24);
    TStatusDef* def = line->Defs;
    for (const StatusDefDef& d : StatusLineDefs()) {
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->Min, d.Min);
        EXPECT_EQ(def->Max, d.Max);
        TStatusItem* item = def->Items;
        for (const StatusKeyDef& k : d.Keys) {
            ASSERT_NE(item, nullptr);
            // The table may hold a null text, which must not reach a std::string comparison; the
            // stored item has an empty string in its place.
            EXPECT_EQ(item->Text, k.Text ? k.Text : "");
            EXPECT_EQ(item->KeyCode, k.KeyCode);
            EXPECT_EQ(item->Command, k.Command);
            item = item->Next;
        }
        EXPECT_EQ(item, nullptr);
        def = def->Next;
    }
    EXPECT_EQ(def, nullptr);
    EXPECT_EQ(Row(24).substr(0, 64),
              " Alt-X Exit  F2 New window  F3 View decoded  F4 Change file code");
    EXPECT_EQ(line->Hint(100), "Open a new file tree window");
    EXPECT_EQ(line->Hint(0), "");
    EXPECT_EQ(line->Hint(6001), "");
}

TEST_F(AppFixture, HighlightedMenuItemShowsItsHint) {
    Start();
    std::string whileOpen;
    // The menu is modal, so Pump returns only after it has closed. The probe copies the status row
    // while the menu is still open; then GetEvent sends cmCancel, which lets Pump finish.
    App->OnDry = [&] { whileOpen = Row(24); };
    Term->FeedKey(kbF10);
    Term->FeedKey(kbDown);
    Pump();
    EXPECT_NE(whileOpen.find("Alt-X Exit"), std::string::npos) << whileOpen;
    EXPECT_NE(whileOpen.find("Open a new file tree window"), std::string::npos) << whileOpen;
    EXPECT_EQ(whileOpen.find("F2 New window"), std::string::npos) << whileOpen;
}

TEST_F(AppFixture, ShiftF3GoesToTheFirstEnabledItem) {
    Start();
    // No file is current in the start-up windows: the hex view is disabled, the log view takes
    // the key.
    ASSERT_FALSE(TView::CommandEnabled(cmViewHex));
    EXPECT_EQ(TProgram::MenuBar->HotKey(kbShiftF3)->Command, cmViewLog);
    TView::EnableCommand(cmViewHex);
    // Both items share the key, and HotKey passes over disabled ones. The hex view comes first in
    // the menu, so it wins once enabled, although the log command is enabled too.
    EXPECT_EQ(TProgram::MenuBar->HotKey(kbShiftF3)->Command, cmViewHex);
    // Without this the key press below would ask for the hex view instead of the log.
    TView::DisableCommand(cmViewHex);

    const std::size_t before = Windows().size();
    Press(kbShiftF3);
    ASSERT_EQ(Windows().size(), before + 1);
    EXPECT_NE(dos::LowerAscii(Windows().front()->GetTitle(80)).find(".log"), std::string::npos);
}

TEST_F(AppFixture, TheLogIsUtf8WithLinuxPathsAndItsViewerReadsItSo) {
    Drive.Write("письмо.txt", "");
    Start();
    // The escapes spell the file's name in code page 866, one byte a letter against two in UTF-8.
    // The call passes .TXT, while the log has .txt as in the file made above.
    LogChangeCode("T:\\\xAF\xA8\xE1\xEC\xAC\xAE.TXT", "\x8A\x8E\x88", "N3", 0);
    std::ifstream in(std::string(*dos::HostPath(LogFileName())), std::ios::binary);
    const std::string bytes(std::istreambuf_iterator<char>(in), {});
    // Starting the search at the slash leaves out the temporary host directory, whose path is not
    // fixed.
    EXPECT_NE(bytes.find("/письмо.txt\r\nfrom (КОИ) to (N3)"), std::string::npos) << bytes;
    Press(kbShiftF3); // no file is current: the log
    auto* viewer = dynamic_cast<TTextViewWindow*>(TProgram::DeskTop->Current);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->Viewer()->Lines->LineAt(0), nullptr);
    EXPECT_TRUE(viewer->Viewer()->Lines->LineAt(0)->ends_with("/\xAF\xA8\xE1\xEC\xAC\xAE.txt"))
        << "the long name in code page 866 on the screen";
    EXPECT_EQ(*viewer->Viewer()->Lines->LineAt(1), "from (\x8A\x8E\x88) to (N3)");
}

TEST_F(AppFixture, AViewerInFrontDisablesTheFileCommandsOfTheWindowBehindIt) {
    Drive.Write("a.txt", "text\r\n");
    Start();
    Press(kbTab); // to the list of the front window, whose current file is a.txt
    App->Idle();
    ASSERT_TRUE(TView::CommandEnabled(cmViewHex));
    Press(kbCtrlF3);
    ASSERT_NE(dynamic_cast<TTextViewWindow*>(TProgram::DeskTop->Current), nullptr);
    // The command states follow the change of window in the idle pass, so one is run before they
    // are read.
    App->Idle();
    for (std::uint16_t c : {cmViewHex, cmRecodeFile, cmDelete, cmRename, cmTagWildcard})
        EXPECT_FALSE(TView::CommandEnabled(c)) << c;
    // This command needs a file window on the desktop, not one in front, so it stays enabled
    // behind the viewer.
    EXPECT_TRUE(TView::CommandEnabled(cmExitToDir));
    const std::size_t before = Windows().size();
    Press(kbShiftF3);
    ASSERT_EQ(Windows().size(), before + 1);
    EXPECT_NE(dos::LowerAscii(Windows().front()->GetTitle(80)).find(".log"), std::string::npos)
        << "Shift+F3 opens the log";
    // Back to the file window: its commands are there again.
    Press(kbAltF3);
    // The first press closed the log; this one closes the text viewer below it.
    Press(kbAltF3);
    App->Idle();
    EXPECT_TRUE(TView::CommandEnabled(cmViewHex));
}

TEST_F(AppFixture, StartUpWindowsAreTiledByTheFirstIdlePass) {
    Start();
    std::vector<TWindow*> windows = Windows();
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_FALSE(Overlap(windows[0]->GetBounds(), windows[1]->GetBounds()));
    // Full width and no overlap together mean that the two windows are stacked one above the
    // other.
    EXPECT_EQ(windows[0]->Size.X, TProgram::DeskTop->Size.X);
    EXPECT_EQ(windows[0]->Title, "T:");
}

TEST_F(AppFixture, CommandSetsFollowTheFileWindows) {
    Start();
    EXPECT_TRUE(TView::CommandEnabled(cmExitToDir));
    for (std::uint16_t c : {cmViewHex, cmRecodeFile, cmDelete, cmCopyDecode, cmTagWildcard})
        EXPECT_FALSE(TView::CommandEnabled(c)) << c;
    tvtest::SendCommand(App.get(), cmCloseAll);
    App->Idle();
    EXPECT_TRUE(Windows().empty());
    EXPECT_FALSE(TView::CommandEnabled(cmExitToDir));
}

TEST_F(AppFixture, AltXEndsTheRun) {
    Start();
    Press(kbAltX);
    EXPECT_EQ(App->EndState, cmQuit);
    // Alt+X and Alt+C both end with cmQuit; an empty ExitDir tells the plain exit from the exit to
    // a directory.
    EXPECT_TRUE(App->ExitDir.empty());
}

TEST_F(AppFixture, ExitToDirTakesTheFrontWindowsDirectory) {
    Start();
    Press(kbAltC);
    EXPECT_EQ(App->EndState, cmQuit);
    EXPECT_EQ(App->ExitDir, "T:");
}

TEST_F(AppFixture, ExitDirectoryIsWrittenForTheShell) {
    ChangeToExitDir("T:\\DOCS");
    std::ifstream in(Drive.Host("pwd"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, Drive.Host("docs"));

    ChangeToExitDir("T:");
    std::ifstream root(Drive.Host("pwd"));
    std::getline(root, line);
    // The second call replaced the file's contents, so the first line is now the drive's root and
    // not docs.
    EXPECT_EQ(line, Drive.Root.string());
}

TEST_F(AppFixture, ExitToAMissingDirectoryChangesNothing) {
    // With the file gone beforehand, its absence afterwards shows that the call wrote nothing.
    // Removing a file that is not there is no error.
    std::filesystem::remove(Drive.Host("pwd"));
    ChangeToExitDir("T:\\NOWHERE");
    EXPECT_FALSE(Drive.Exists("pwd"));
}

TEST_F(AppFixture, SavedPreferencesAreBackBeforeTheFirstWindowsFill) {
    Start();
    DisplayPrefs.SortDirection = sdDescending;
    DisplayPrefs.DisplayCase = dcUpper;
    DisplayPrefs.ShowHidden = 1;
    tvtest::SendCommand(App.get(), cmSaveConfig);
    // The globals keep their values when the application goes, so without this reset the checks
    // below would pass even if nothing were read back.
    ResetDisplayPrefs();
    // The old application has to go first: a plain assignment would construct the new one before
    // destroying the old, and both use the same static members.
    App.reset();

    App = std::make_unique<apptest::TestRecodeApp>();
    // Start has not been called for this application, so its constructor alone must have restored
    // the values.
    EXPECT_EQ(DisplayPrefs.SortDirection, sdDescending);
    EXPECT_EQ(DisplayPrefs.DisplayCase, dcUpper);
    EXPECT_EQ(DisplayPrefs.ShowHidden, 1);
    EXPECT_EQ(ExcludeAttr, 0x18);
    ResetDisplayPrefs();
}
