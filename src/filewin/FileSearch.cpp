#include "filewin/FileSearch.h"

#include "app/TRecodeApp.h"
#include "dos/Dos.h"
#include "filewin/TSearchWindow.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"
#include "tv/TResourceFile.h"

#include <string>

void StartSearch() {
    TProgram* app = TProgram::Application;
    if (app == nullptr) return;
    TStreamable* loaded = ResourceFile ? ResourceFile->Get("SearchDialog") : nullptr;
    auto* dialog = dynamic_cast<TDialog*>(loaded);
    if (dialog == nullptr) {
        delete loaded;
        MessageBox("Unable to read resources from resource file.", mfError | mfOKButton);
        return;
    }
    std::string dir;
    if (dos::GetDir(0, dir) != dos::deOk) dir.clear();
    TSearchData data = TSearchData::Make("*.*", dir);
    if (app->ExecuteDialog(dialog, &data) != cmOK) return;
    app->InsertWindow(new TSearchWindow(data));
}
