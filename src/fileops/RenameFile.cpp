#include "fileops/RenameFile.h"

#include "dos/Dos.h"
#include "fileops/TRenameFileDialog.h"
#include "filewin/protocol/NotifyDirChanged.h"
#include "filewin/protocol/PathLimit.h"
#include "filewin/protocol/TFileEntry.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TProgram.h"

void RenameFile(const std::string& dir, TFileEntry& entry) {
    const std::string path = entry.PathIn(dir);
    if (RefuseLongPath(path)) return;
    if (TProgram::Application == nullptr || TProgram::DeskTop == nullptr) return;
    // ValidView disposes of a dialog it refuses; a valid one is ours to read and dispose of.
    auto* dialog = static_cast<TRenameFileDialog*>(
        TProgram::Application->ValidView(new TRenameFileDialog(path)));
    if (dialog == nullptr) return;
    dialog->Id = entry.Id;
    const std::uint16_t result = TProgram::DeskTop->ExecView(dialog);
    const std::string newName = dialog->NewName.str();
    const bool gone = dialog->EntryGone;
    delete dialog;
    if (result != cmOK) {
        if (gone) NotifyDirChanged(dir);
        return;
    }

    // The dialog has renamed the file; the entry follows until the directory is read again.
    std::string newDir, name, ext;
    dos::FSplit(newName, newDir, name, ext);
    entry.Name = name;
    entry.Ext = ext;
    entry.SetLongName(name + ext);
    NotifyDirChanged(dir);
}
