#include "filewin/FileSearch.h"

#include "app/resource/ResourceAccess.h"
#include "dos/Dos.h"
#include "filewin/TSearchWindow.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"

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
    if (dos::GetDir(0, dir) != dos::deOk) dir.clear();
    TSearchData data = TSearchData::Make("*.*", dir);
    if (app->ExecuteDialog(dialog.release(), &data) != cmOK) return;
    app->InsertWindow(new TSearchWindow(data));
}
