#include "app/TRecodeApp.h"

#include "app/ExitDirectory.h"
#include "app/THintStatusLine.h"
#include "app/TResourceStream.h"
#include "app/log/OperationLog.h"
#include "app/resource/ResourceAccess.h"
#include "fileops/ProgramInfo.h"
#include "filewin/ConfigFile.h"
#include "filewin/DisplayPrefsDialog.h"
#include "filewin/DriveSelection.h"
#include "filewin/FileSearch.h"
#include "filewin/TFileWindow.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "launch/Associations.h"
#include "launch/ExecuteFile.h"
#include "recode/DecodedCopies.h"
#include "recode/RecodeCommands.h"
#include "recode/TUtf8ScreenDecoder.h"
#include "recode/UndoCommands.h"
#include "resources/AppCommands.h"
#include "resources/AppStrings.h"
#include "startup/services/CommandLine.h"
#include "startup/services/Console.h"
#include "startup/services/ProgramPaths.h"
#include "support/TDateView.h"
#include "support/TTimeView.h"
#include "terminal/Terminal.h"
#include "tv/AppendedResources.h"
#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/MessageBox.h"
#include "tv/RegisterDialogs.h"
#include "tv/RegisterMenus.h"
#include "tv/RegisterObjects.h"
#include "tv/RegisterViews.h"
#include "tv/TDeskTop.h"
#include "tv/TMenuBar.h"
#include "tv/TResourceFile.h"
#include "tv/TScreen.h"
#include "tv/TStatusLine.h"
#include "tv/TStringList.h"

#include <cstdlib>
#include <ostream>

bool TileAtStart = true;

TCommandSet FileCommands() {
    TCommandSet set;
    for (std::uint16_t c :
         {cmExecute, cmViewHex, cmViewDecoded, cmRecodeFile, cmAssociate, cmCopyDecode, cmDelete,
          cmRename, cmUnusedFileCommand, cmReverseTags, cmClearTags, cmTagWildcard, cmDetectCode})
        set += c;
    return set;
}

TCommandSet ExitDirCommands() {
    TCommandSet set;
    set += cmExitToDir;
    return set;
}

namespace {

// Failures before the interface exists are plain lines, and the process ends at once.
[[noreturn]] void StopWithResourceError(const char* message) {
    term::RestoreTerminalNow();
    ConsoleOut() << message << std::endl;
    std::exit(1);
}

void OpenResources(const std::string& name) {
    auto stream = std::make_unique<TResourceStream>(name, stOpenRead, 4096);
    if (stream->Status != stOk || !AttachAppendedResources(*stream))
        StopWithResourceError("Unable to open resource file.");
    ResourceFile = std::make_unique<TResourceFile>(std::move(stream));
}

void RegisterStreamTypes() {
    RegisterObjects();
    RegisterViews();
    RegisterMenus();
    RegisterDialogs();
    RegisterHintStatusLine();
    RegisterAssociations();
}

// The start cannot go on without these resources.
template <typename T> std::unique_ptr<T> LoadRequired(const char* key) {
    std::unique_ptr<T> object = LoadResource<T>(key);
    if (object == nullptr) StopWithResourceError("Unable to read resources from resource file.");
    return object;
}

void NewDriveWindow() {
    const char drive = SelectDrive();
    if (drive != ' ') OpenFileWindow(drive);
}

} // namespace

TAppFiles TAppFiles::OfProgram() {
    return {ProgramBasePath() + ".EXE", {}, {}};
}

TRecodeApp::TRecodeApp(const TAppFiles& files)
    : TApplication(TProgramInit::Deferred), ConfigName(files.Config), LogName(files.Log) {
    OpenResources(files.Resources);
    RegisterStreamTypes();
    Strings = LoadRequired<TStringList>("Strings").release();
    InitProgram();
    InitAssociations();

    // The clock keeps to the right end of the top line and the date to the right end of the
    // bottom line when the terminal is resized.
    TimeView = new TTimeView(TTimeView::DefaultBounds(GetExtent()));
    TimeView->GrowMode = gfGrowLoX | gfGrowHiX;
    Insert(TimeView);
    DateView = new TDateView(TDateView::DefaultBounds(GetExtent()));
    DateView->GrowMode = gfGrowLoX | gfGrowHiX | gfGrowLoY | gfGrowHiY;
    Insert(DateView);

    ScreenLinesFlag = TScreen::ScreenMode & smFont8x8;
    if (ConfigName.empty())
        LoadProgramConfig();
    else
        LoadConfig(ConfigName);
    if (ScreenLinesFlag != (TScreen::ScreenMode & smFont8x8)) ToggleScreenMode();

    InstallLogErrorBox();

    StartDrives drives = ChooseStartDrives();
    OpenFileWindow(drives.First);
    OpenFileWindow(drives.Second);

    CreateLogFile(LogName);
}

TRecodeApp::~TRecodeApp() {
    DoneAssociations();
    if (!ExitDir.empty()) ChangeToExitDir(ExitDir);
    if (TempFilesMade) {
        std::uint16_t answer = MessageBox("\x03"
                                          "Do you want to delete\r\x03"
                                          "all RUX*.TMP files ?",
                                          mfConfirmation | mfYesButton | mfNoButton);
        // Only the copies this run made, as it made them: a pattern handed to a command
        // processor would also take the user's RUXDATA.TMP or "Rux Report Final.tmp".
        if (answer == cmYes) DeleteDecodedCopies(TempDir());
    }
    CloseLogFile();
    SetLogErrorHandler(nullptr);
    delete Strings;
    Strings = nullptr;
    ResourceFile.reset();
}

void TRecodeApp::InitMenuBar() {
    TMenuBar* bar = LoadRequired<TMenuBar>("MainMenu").release();
    // The stored bar is one row; it spans the screen's width, whatever that is.
    TRect r = GetExtent();
    r.B.Y = r.A.Y + 1;
    bar->Locate(r);
    MenuBar = bar;
    Insert(MenuBar);
}

void TRecodeApp::InitStatusLine() {
    TStatusLine* line = LoadRequired<TStatusLine>("StatusLine").release();
    // The stored line is one row high; it goes to the last row whatever the screen height.
    TRect r = GetExtent();
    r.A.Y = r.B.Y - 1;
    line->Locate(r);
    StatusLine = line;
    Insert(StatusLine);
}

void TRecodeApp::HandleEvent(TEvent& event) {
    TApplication::HandleEvent(event);
    if (event.What != evCommand) return;
    switch (event.Message.Command) {
    case cmNewWindow:
        NewDriveWindow();
        ClearEvent(event);
        break;
    case cmShell: DosShell(); break;
    case cmExitToDir:
        Message(DeskTop, evBroadcast, cmGetCurrentDir, &ExitDir);
        EndModal(cmQuit);
        ClearEvent(event);
        break;
    case cmSearch: StartSearch(); break;
    case cmDisplayPrefs: DisplayPrefsDialog(); break;
    case cmSaveConfig:
        if (ConfigName.empty())
            SaveProgramConfig();
        else
            SaveConfig(ConfigName);
        break;
    case cmAbout: ShowAbout(); break;
    case cmManual: ViewManual(); break;
    case cmViewLog: {
        // The log is written in UTF-8.
        TUtf8ScreenDecoder utf8;
        ViewLog(&utf8);
        break;
    }
    case cmUndoRecoding: UndoLastRecoding(); break;
    case cmRecodingHistory: ShowRecodingHistory(); break;
    case cmUndoSettings: EditUndoSettings(); break;
    case cmCloseAll: Message(DeskTop, evBroadcast, cmCloseAll, nullptr); break;
    default: break;
    }
}

void TRecodeApp::Idle() {
    TApplication::Idle();
    if (TileAtStart) {
        TileAtStart = false;
        TScreen::Terminal().PushKey(kbF9);
    }
    if (TimeView != nullptr) TimeView->Update();
    if (DateView != nullptr) DateView->Update();

    TView* window = Message(DeskTop, evBroadcast, cmFindFileWindow, nullptr);
    if (window == nullptr) {
        DisableCommands(FileCommands());
        DisableCommands(ExitDirCommands());
    } else {
        EnableCommands(ExitDirCommands());
        // The file commands go to the window in front: with a viewer or a search window there,
        // they would reach no file window, and Shift+F3 is left to the log as with none.
        if (window == DeskTop->Current &&
            Message(window, evBroadcast, cmHasCurrentFile, nullptr) != nullptr)
            EnableCommands(FileCommands());
        else
            DisableCommands(FileCommands());
    }

    TEvent tick;
    tick.What = evIdleTick;
    tick.Message.Command = 0;
    tick.Message.InfoPtr = nullptr;
    DeskTop->HandleEvent(tick);
}

void TRecodeApp::OutOfMemory() {
    MessageBox("There is not enough memory to complete this operation.", mfError | mfOKButton);
}

void TRecodeApp::ToggleScreenMode() {
    std::uint16_t mode = TScreen::ScreenMode ^ smFont8x8;
    ShadowSize.X = (mode & smFont8x8) != 0 ? 1 : 2;
    SetScreenMode(mode);
    ScreenLinesFlag = TScreen::ScreenMode & smFont8x8;
}
