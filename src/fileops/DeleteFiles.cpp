#include "fileops/DeleteFiles.h"

#include "app/TRecodeApp.h"
#include "dos/Dos.h"
#include "fileops/StatusBoxes.h"
#include "filewin/TFileCollection.h"
#include "filewin/TFileEntry.h"
#include "filewin/TFileWindow.h"
#include "resources/AppCommands.h"
#include "resources/AppStrings.h"
#include "resources/PathLimit.h"
#include "tv/Commands.h"
#include "tv/FormatStr.h"
#include "tv/Message.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"
#include "tv/TResourceFile.h"

#include <memory>
#include <vector>

bool ConfirmEach = true;

namespace {

constexpr std::uint16_t SetAttrErrorKey = 10004;
constexpr std::uint16_t AccessErrorKey = 10012;
constexpr std::uint16_t ReadOnlyNoteKey = 10013;
constexpr std::uint16_t DeleteErrorKey = 10014;
constexpr std::uint16_t DeletingKey = 10015;
// DOS's own answer to a path longer than it can address.
constexpr std::int16_t PathTooLong = dos::dePathNotFound;

void ShowError(std::uint16_t key, int code, const std::string& path) {
    MessageBox(FormatStr(AppString(key), {code, path}), mfError | mfOKButton);
}

// A dialog of the resource file run modally with its data record; a dialog that cannot be
// loaded counts as Cancel.
std::uint16_t RunResourceDialog(const char* key, void* data) {
    if (ResourceFile == nullptr || TProgram::Application == nullptr) return cmCancel;
    TStreamable* loaded = ResourceFile->Get(key);
    auto* dialog = dynamic_cast<TDialog*>(loaded);
    if (dialog == nullptr) {
        delete loaded;
        return cmCancel;
    }
    return TProgram::Application->ExecuteDialog(dialog, data);
}

} // namespace

void MarkDeleted(TFileEntry& entry) {
    // The mark is a zero first byte; an empty name gets one so that it can bear the mark.
    std::string name = entry.Name.str();
    if (name.empty())
        name.assign(1, '\0');
    else
        name[0] = '\0';
    entry.Name = name;
}

bool IsMarkedDeleted(const TFileEntry& entry) {
    return !entry.Name.empty() && entry.Name.view()[0] == '\0';
}

std::string EntryPath(const std::string& dir, const TFileEntry& entry) {
    return dir + "\\" + entry.Name.str() + entry.Ext.str();
}

std::int16_t DeleteOneFile(const std::string& path, const dos::FileId& id) {
    if (RefuseLongPath(path)) return PathTooLong;
    std::uint8_t attr = 0;
    dos::DosError checked = dos::CheckFileId(path, id);
    if (checked == dos::deOk) checked = dos::GetFAttr(path, attr);
    if (const dos::DosError e = checked; e != dos::deOk) {
        ShowError(AccessErrorKey, e, path);
        return static_cast<std::int16_t>(e);
    }
    const bool readOnly = (attr & dos::faReadOnly) != 0;
    if (ConfirmEach) {
        const std::string note = readOnly ? AppString(ReadOnlyNoteKey) : std::string();
        TFormatParam params[2] = {TFormatParam(path), TFormatParam(note)};
        if (RunResourceDialog("ConfirmDelete", params) != cmYes) return -1;
    }
    if (readOnly) {
        const auto writable = static_cast<std::uint8_t>(attr & ~dos::faReadOnly);
        if (const dos::DosError e = dos::SetFAttr(path, writable); e != dos::deOk) {
            ShowError(SetAttrErrorKey, e, path);
            return static_cast<std::int16_t>(e);
        }
    }
    if (const dos::DosError e = dos::Erase(path, id); e != dos::deOk) {
        // The file is still there: it keeps the protection the user gave it.
        if (readOnly) (void)dos::SetFAttr(path, attr);
        ShowError(DeleteErrorKey, e, path);
        return static_cast<std::int16_t>(e);
    }
    return 0;
}

int PurgeDeleted(TFileCollection& files) {
    int removed = 0;
    int i = 0;
    while (i < files.GetCount()) {
        TFileEntry* entry = files.EntryAt(i);
        if (!IsMarkedDeleted(*entry)) {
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
        const std::string path = EntryPath(dir, *entry);
        ShowStatus(AppString(DeletingKey) + path);
        const std::int16_t result = DeleteOneFile(path, entry->Id);
        if (result == 0) MarkDeleted(*entry);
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
            entry == nullptr ? -1 : DeleteOneFile(EntryPath(dir, *entry), entry->Id);
        if (result == 0 || result == dos::deFileNotFound) NotifyDirChanged(dir);
    } else if (choice == cmYes) {
        if (DeleteTagged(dir, files)) NotifyDirChanged(dir);
    }
}
