#pragma once
/// The application object: resources, desktop, menus and status line, the start-up windows,
/// the commands that concern the whole program, the idle routine and the exit clean-up.

#include "tv/TApplication.h"
#include "tv/TCommandSet.h"

#include <memory>
#include <string>

class TResourceFile;
class TTimeView;
class TDateView;

class TRecodeApp : public TApplication {
public:
    /// Init: ends the process with exit code 1 when the resource file is unusable.
    TRecodeApp();
    /// Done: the exit directory, the question about the decoded copies, the log.
    ~TRecodeApp() override;

    void HandleEvent(TEvent& event) override;
    void Idle() override;
    void InitMenuBar() override;
    void InitStatusLine() override;
    void OutOfMemory() override;
    /// Switches between 25 lines and 43/50 lines.
    void ToggleScreenMode();

    /// Where the process goes at the end; set only through cmGetCurrentDir.
    std::string ExitDir;
    TTimeView* TimeView = nullptr;
    TDateView* DateView = nullptr;
};

/// The resource file, open for the whole run.
extern std::unique_ptr<TResourceFile> ResourceFile;
/// The file whose appended resources the application reads; empty for the program's own
/// executable. Tests point it at a file of their own.
extern std::string ResourceFileOverride;
/// Set at start, cleared by the first idle pass, which tiles the start-up windows.
extern bool TileAtStart;
/// Set when a decoded copy was made in TempDir.
extern bool TempFilesMade;
/// 0x0100 while the 43/50-line mode is on; stored with the display preferences.
extern std::uint16_t ScreenLinesFlag;

/// The commands that need a current file, and the one that needs a file window.
[[nodiscard]] TCommandSet FileCommands();
[[nodiscard]] TCommandSet ExitDirCommands();
