#pragma once
// An application with a small menu bar and a status line with hints, for the menu tests.

#include "TvTestSupport.h"

#include "tv/TMenuBar.h"
#include "tv/TStatusLine.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace menutest {

// Commands above 255 cannot be disabled, so the tests that disable use the low ones.
inline constexpr std::uint16_t cmNewWin = 100, cmViewHex = 104, cmViewDecoded = 105, cmDelete = 112,
                               cmViewLog = 128, cmBelowBar = 140;

inline TMenu* BuildMenu() {
    return NewMenu(NewSubMenu(
        "~F~ile", 6000,
        NewMenu(NewItem("~N~ew window...", "F2", kbF2, cmNewWin, 100,
                        NewLine(NewItem("View as ~h~ex", "Shift+F3", kbShiftF3, cmViewHex, 104,
                                        NewItem("~D~elete...", "F8", kbF8, cmDelete, 112))))),
        NewSubMenu(
            "~R~ecode", 6005,
            NewMenu(NewItem("~V~iew decoded...", "F3", kbF3, cmViewDecoded, 105,
                            NewItem("View ~l~og file", "Shift+F3", kbShiftF3, cmViewLog, 128))),
            NewSubMenu("~W~indows", 6004, NewMenu(NewItem("~T~ile", "", kbNoKey, cmTile, 65312)),
                       NewItem("~Q~uick", "", kbNoKey, cmBelowBar, 0)))));
}

/// Hints from a table, as the system's status line takes them from its string list.
class HintLine : public TStatusLine {
public:
    using TStatusLine::TStatusLine;
    std::string Hint(std::uint16_t helpCtx) override {
        auto it = Hints.find(helpCtx);
        return it != Hints.end() ? it->second : std::string();
    }
    std::map<std::uint16_t, std::string> Hints{{100, "Open a new file tree window"},
                                               {104, "View current file in a hex window"},
                                               {112, "Delete highlighted or tagged file(s)"},
                                               {6000, "File related commands"}};
};

inline TStatusDef* BuildStatusDefs() {
    return NewStatusDef(
        0, 0,
        NewStatusKey(
            "~Alt-X~ Exit", kbAltX, cmQuit,
            NewStatusKey("~F2~ New window", kbF2, cmNewWin,
                         NewStatusKey("", kbDel, cmDelete,
                                      NewStatusKey("", kbF10, cmMenu,
                                                   NewStatusKey("", kbAltF3, cmClose,
                                                                NewStatusKey("~F8~ Delete", kbF8,
                                                                             cmDelete)))))),
        NewStatusDef(1, 0xFFFF, NewStatusKey("~Alt-X~ Exit", kbAltX, cmQuit)));
}

/// Records the commands that reach the application. A script of keys is fed one key each
/// time the input runs dry, and the screen is captured just before, so that a test can look
/// at a menu while it is open.
class MenuApp : public tvtest::TestApp {
public:
    MenuApp() : TestApp(80, 25, TProgramInit::Deferred) { InitProgram(); }

    void InitMenuBar() override {
        TRect r = GetExtent();
        r.B.Y = r.A.Y + 1;
        MenuBar = new TMenuBar(r, BuildMenu());
    }
    void InitStatusLine() override {
        TRect r = GetExtent();
        r.A.Y = r.B.Y - 1;
        StatusLine = new HintLine(r, BuildStatusDefs());
    }
    void HandleEvent(TEvent& event) override {
        TestApp::HandleEvent(event);
        if (event.What == evCommand) {
            Commands.push_back(event.Message.Command);
            ClearEvent(event);
        }
    }
    void Idle() override {
        TestApp::Idle();
        if (!Script.empty() && !Terminal().Pending() && Pending.What == evNothing) {
            TScreen::Flush();
            std::vector<std::string> shot;
            std::vector<std::vector<std::uint8_t>> attrs(25);
            for (int y = 0; y < 25; ++y) {
                shot.push_back(Row(y));
                for (int x = 0; x < 80; ++x)
                    attrs[static_cast<std::size_t>(y)].push_back(Attr(x, y));
            }
            Shots.push_back(shot);
            ShotAttrs.push_back(attrs);
            Queue(Script.front());
            Script.pop_front();
        }
    }
    /// Presses the first key and feeds the others as the input runs dry.
    void RunScript(std::uint16_t first, std::deque<std::uint16_t> rest) {
        Script = std::move(rest);
        Press(first);
    }

    std::vector<std::uint16_t> Commands;
    std::deque<std::uint16_t> Script;
    std::vector<std::vector<std::string>> Shots;
    std::vector<std::vector<std::vector<std::uint8_t>>> ShotAttrs; ///< [shot][y][x]
};

} // namespace menutest
