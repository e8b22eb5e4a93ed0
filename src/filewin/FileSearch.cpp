/*
 * Asks for search criteria, starting from all files in the current directory, and opens a search
 * window on the answer. The dialog edits the criteria record in place, and the window is built
 * from it only after OK.
 */
#include "filewin/FileSearch.h"

#include "app/resource/ResourceAccess.h"
#include "dos/Dos.h"
#include "filewin/TSearchWindow.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"

#include <algorithm>
#include <memory>
#include <string>

void StartSearch() {
    TProgram* app = TProgram::Application;
    if (app == nullptr) return;
    std::unique_ptr<TDialog> dialog = LoadResource<TDialog>("SearchDialog");
    if (dialog == nullptr) {
        MessageBox("Unable to read resources from resource file.", mfError | mfOKButton);
        return;
    }
    std::string dir;
    // When the directory cannot be read, the dialog opens with an empty one.
    if (dos::GetDir(0, dir) != dos::deOk) dir.clear();
    TSearchData data = TSearchData::Make("*.*", dir);
    if (app->ExecuteDialog(dialog.release(), &data) != cmOK) return;
    auto* window = new TSearchWindow(data);
    // A second search opens one line down and one column right of the frontmost one, so that
    // neither hides the other.
    if (TProgram::DeskTop != nullptr) {
        TView* front = TProgram::DeskTop->FirstThat(
            [](TView* v) { return dynamic_cast<TSearchWindow*>(v) != nullptr; });
        if (front != nullptr) {
            // The largest origin that keeps the window inside the desktop: with a desktop 80 wide
            // and a window 60 wide, X stops at 20.
            const TPoint limit = TProgram::DeskTop->Size - window->Size;
            // A window still marked as centred would be centred again on insertion and lose this
            // position.
            window->Options &= static_cast<std::uint16_t>(~ofCentered);
            window->MoveTo(std::clamp(front->Origin.X + 1, 0, std::max(0, limit.X)),
                           std::clamp(front->Origin.Y + 1, 0, std::max(0, limit.Y)));
        }
    }
    app->InsertWindow(window);
}
