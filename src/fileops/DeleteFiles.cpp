#include "fileops/DeleteFiles.h"

#include "app/resource/ResourceAccess.h"
#include "dos/Dos.h"
#include "fileops/StatusBoxes.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "filewin/protocol/NotifyDirChanged.h"
#include "filewin/protocol/PathLimit.h"
#include "filewin/protocol/TFileCollection.h"
#include "filewin/protocol/TFileEntry.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "tv/Commands.h"
#include "tv/FormatStr.h"
#include "tv/Message.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"

#include <memory>
#include <vector>

bool ConfirmEach = true;

namespace {

// DOS's own answer to a path longer than it can address.
constexpr std::int16_t PathTooLong = dos::dePathNotFound;

void ShowError(std::uint16_t key, int code, const std::string& path) {
    MessageBox(FormatStr(AppString(key), {code, path}), mfError | mfOKButton);
}

// A dialog of the resource file run modally with its data record; a dialog that cannot be
// loaded counts as Cancel.
std::uint16_t RunResourceDialog(const char* key, void* data) {
    if (TProgram::Application == nullptr) return cmCancel;
    std::unique_ptr<TDialog> dialog = LoadResource<TDialog>(key);
    if (dialog == nullptr) return cmCancel;
    return TProgram::Application->ExecuteDialog(dialog.release(), data);
}

} // namespace

std::int16_t DeleteOneFile(const std::string& path, const dos::FileId& id) {
    if (RefuseLongPath(path)) return PathTooLong;
    std::uint8_t attr = 0;
    // The link itself is what goes: its target's protection is neither noted nor changed.
    dos::DosError checked = dos::CheckFileId(path, id);
    if (checked == dos::deOk) checked = dos::GetEntryAttr(path, attr);
    if (const dos::DosError e = checked; e != dos::deOk) {
        ShowError(strAccessError, e, path);
        return static_cast<std::int16_t>(e);
    }
    const bool readOnly = (attr & dos::faReadOnly) != 0;
    if (ConfirmEach) {
        const std::string note = readOnly ? AppString(strReadOnlyNote) : std::string();
        // The question names the file as the list shows it.
        const std::string shown = ShownPath(path);
        TFormatParam params[2] = {TFormatParam(shown), TFormatParam(note)};
        if (RunResourceDialog("ConfirmDelete", params) != cmYes) return -1;
    }
    if (readOnly) {
        const auto writable = static_cast<std::uint8_t>(attr & ~dos::faReadOnly);
        if (const dos::DosError e = dos::SetFAttr(path, writable); e != dos::deOk) {
            ShowError(strSetAttrError, e, path);
            return static_cast<std::int16_t>(e);
        }
    }
    if (const dos::DosError e = dos::Erase(path, id); e != dos::deOk) {
        // The file is still there: it keeps the protection the user gave it.
        if (readOnly) (void)dos::SetFAttr(path, attr);
        ShowError(strDeleteError, e, path);
        return static_cast<std::int16_t>(e);
    }
    return 0;
}

int PurgeDeleted(TFileCollection& files) {
    int removed = 0;
    int i = 0;
    while (i < files.GetCount()) {
        TFileEntry* entry = files.EntryAt(i);
        if (!entry->IsMarkedDeleted()) {
            ++i;
            continue;
        }
        if (entry->Tagged) {
            // The frontmost window's tagged totals, those of the window the command came
            // from, drop the file.
            entry->Tagged = false;
            Message(TProgram::DeskTop, evBroadcast, cmTagChanged, entry);
        }
        files.AtFree(i);
        ++removed;
    }
    return removed;
}

bool DeleteTagged(const std::string& dir, TFileCollection& files) {
    ConfirmEach = false;
    // The tagged entries are taken before the first file: a list still reading its directory
    // goes on inserting entries while an error box waits, which shifts the indices.
    std::vector<TFileEntry*> tagged;
    bool stale = false;
    for (int i = 0; i < files.GetCount(); ++i)
        if (TFileEntry* entry = files.EntryAt(i); entry->Tagged) tagged.push_back(entry);
    OpenStatusBox();
    for (TFileEntry* entry : tagged) {
        const std::string path = entry->PathIn(dir);
        ShowStatus(AppString(strDeleting) + path);
        const std::int16_t result = DeleteOneFile(path, entry->Id);
        if (result == 0) entry->MarkDeleted();
        if (result == dos::deFileNotFound) stale = true;
    }
    CloseStatusBox();
    const bool any = PurgeDeleted(files) > 0 || stale;
    ConfirmEach = true;
    return any;
}

void DeleteFiles(const std::string& dir, TFileCollection& files, int focused) {
    TFileEntry* entry = files.EntryAt(focused);
    std::uint16_t choice = cmNo;
    if (AnyTagged(&files)) choice = RunResourceDialog("DeleteWhich", nullptr);
    if (choice == cmNo) {
        // An entry that no longer names its file is read again as well.
        const std::int16_t result =
            entry == nullptr ? -1 : DeleteOneFile(entry->PathIn(dir), entry->Id);
        if (result == 0 || result == dos::deFileNotFound) NotifyDirChanged(dir);
    } else if (choice == cmYes) {
        if (DeleteTagged(dir, files)) NotifyDirChanged(dir);
    }
}
