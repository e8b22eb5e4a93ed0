#include "app/AppRoutines.h"

#include "fileops/ProgramInfo.h"
#include "resources/AppCommands.h"
#include "tv/Commands.h"
#include "tv/Message.h"
#include "tv/TDeskTop.h"
#include "tv/TProgram.h"
#include "tv/TWindow.h"

namespace {

// A window standing for a drive until the file windows take its place: it answers the
// file-window questions of the idle routine and closes with Close All, and shows nothing else.
class TDriveWindow : public TWindow {
public:
    TDriveWindow(const TRect& bounds, const std::string& drive)
        : TWindow(bounds, drive, wnNoNumber) {
        Options |= ofTileable;
    }

    void HandleEvent(TEvent& event) override {
        TWindow::HandleEvent(event);
        if (event.What != evBroadcast) return;
        if (event.Message.Command == cmFindFileWindow) {
            ClearEvent(event);
        } else if (event.Message.Command == cmGetCurrentDir) {
            *static_cast<std::string*>(event.Message.InfoPtr) = Title;
            ClearEvent(event);
        } else if (event.Message.Command == cmCloseAll) {
            Close();
        }
    }
};

} // namespace

void OpenStartWindow(char drive) {
    std::string name{drive, ':'};
    auto* window = new TDriveWindow(TRect(0, 0, 75, 16), name);
    if (auto* front = Message(TProgram::DeskTop, evBroadcast, cmFindFileWindow, nullptr)) {
        window->MoveTo(front->Origin.X + 1, front->Origin.Y + 1);
        window->GrowTo(front->Size.X, front->Size.Y);
    } else {
        window->MoveTo(2, 1);
    }
    TProgram::Application->InsertWindow(window);
}

void NewDriveWindow() {}
void ShowAboutBox() {
    ShowAbout();
}
void ShowManual() {
    ViewManual();
}
void ShowLog() {
    ViewLog();
}
