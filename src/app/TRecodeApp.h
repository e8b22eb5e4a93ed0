#pragma once
/// The application object: resources, desktop, menus and status line, the start-up windows,
/// the commands that concern the whole program, the idle routine and the exit clean-up.

#include "tv/TApplication.h"
#include "tv/TCommandSet.h"

#include <string>

class TTimeView;
class TDateView;

/// The files the application reads beside the program; tests name files of their own.
struct TAppFiles {
    /// The file whose appended resources are read: the program's own executable.
    std::string Resources;
    /// The configuration file loaded at start and written by cmSaveConfig; empty for the
    /// program's own, wherever the program keeps its files.
    std::string Config;
    /// The operation log created at start; empty for the program's own.
    std::string Log;
    [[nodiscard]] static TAppFiles OfProgram();
};

class TRecodeApp : public TApplication {
public:
    /// Init: ends the process with exit code 1 when the resource file is unusable.
    explicit TRecodeApp(const TAppFiles& files = TAppFiles::OfProgram());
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
    const std::string ConfigName;
    const std::string LogName;
    TTimeView* TimeView = nullptr;
    TDateView* DateView = nullptr;
};

/// Set at start, cleared by the first idle pass, which tiles the start-up windows.
extern bool TileAtStart;

/// The commands that need a current file, and the one that needs a file window.
[[nodiscard]] TCommandSet FileCommands();
[[nodiscard]] TCommandSet ExitDirCommands();
