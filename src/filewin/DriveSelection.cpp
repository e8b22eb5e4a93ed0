/*
 * Finds the valid drives, joins them with the network names of redirected ones, and lets the user
 * pick one in a dialog. Redirections come from a replaceable source, or from the DOS layer when
 * none is set. Each entry of the drive list starts with its letter, and the dialog code relies on
 * this both to focus the current drive and to return the chosen one.
 */
#include "filewin/DriveSelection.h"

#include "dos/Cp866.h"
#include "dos/Dos.h"
#include "filewin/TDriveListBox.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TLabel.h"
#include "tv/TProgram.h"
#include "tv/TScrollBar.h"
#include "tv/TStringCollection.h"

namespace {

// Ends the listing even if a source never reports an error past its last entry.
constexpr int MaxRedirections = 100;

RedirectionSource& Redirections() {
    static RedirectionSource source;
    return source;
}

int NextRedirection(int index, std::string& localName, std::string& networkName) {
    // An empty function means no source was set.
    if (Redirections()) return Redirections()(index, localName, networkName);
    return dos::GetRedirection(index, localName, networkName);
}

} // namespace

void SetRedirectionSource(RedirectionSource source) {
    Redirections() = std::move(source);
}

bool DriveValid(char letter) {
    // Asking the drive map answers the same as selecting the drive and looking whether DOS
    // took it, without moving the process to that drive's directory on the way.
    letter = dos::UpperAscii(letter);
    return letter >= 'A' && letter <= 'Z' && dos::DriveValid(letter);
}

std::unique_ptr<TNetDriveTable> ListNetDrives() {
    auto table = std::make_unique<TNetDriveTable>(10, 10);
    for (int index = 0; index < MaxRedirections; ++index) {
        std::string local, network;
        if (NextRedirection(index, local, network) != 0) break;
        // A local name such as LPT1 is a redirected device and not a drive, so it is passed over.
        if (local.size() < 2 || local[1] != ':') continue;
        const char letter = local[0];
        if (letter < 'D' || letter > 'Z') continue;
        // "\\SERVER\SHARE" is kept as "SERVER\SHARE"; a name of two characters or fewer gives an
        // empty one.
        auto* record =
            new TNetDrive(letter, network.size() > 2 ? network.substr(2) : std::string());
        // The table owns only the records it accepts; a refused one must be freed here.
        if (!table->Insert(record)) delete record;
    }
    if (table->GetCount() == 0) return nullptr;
    return table;
}

std::unique_ptr<TStringCollection> ListDrives() {
    auto list = std::make_unique<TStringCollection>(26, 0);
    std::unique_ptr<TNetDriveTable> net = ListNetDrives();
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        if (!DriveValid(letter)) continue;
        std::string text{letter, ':'};
        if (net != nullptr) {
            const auto* record = static_cast<const TNetDrive*>(net->FirstThat(
                [letter](void* item) { return static_cast<TNetDrive*>(item)->Letter == letter; }));
            if (record != nullptr) text += "  " + record->NetName;
        }
        list->InsertStr(text);
    }
    if (list->GetCount() == 0) return nullptr;
    return list;
}

char SelectDrive() {
    std::string current;
    (void)dos::GetDir(0, current);
    // The first character of the current directory is the drive letter; without a directory the
    // DOS layer is asked for the letter.
    const char currentDrive = current.empty() ? dos::GetCurrentDrive() : current[0];

    std::unique_ptr<TStringCollection> drives = ListDrives();
    if (drives == nullptr) {
        MessageBox(AppString(strNoDrives), mfError | mfOKButton);
        return ' ';
    }
    if (TProgram::DeskTop == nullptr) return ' ';

    auto* dialog = new TDialog(TRect(0, 0, 53, 13), "Select Drive");
    dialog->Options |= ofCentered;
    auto* bar = new TScrollBar(TRect(50, 3, 51, 9));
    dialog->Insert(bar);
    auto* list = new TDriveListBox(TRect(2, 3, 50, 9), 1, bar);
    // The list box works on the strings that drives still owns, so drives has to outlive the
    // dialog.
    list->NewList(drives.get());
    dialog->Insert(list);
    dialog->Insert(new TLabel(TRect(2, 2, 19, 3), "~D~rives", list));
    dialog->Insert(new TButton(TRect(12, 10, 24, 12), "~O~K", cmOK, bfDefault));
    dialog->Insert(new TButton(TRect(28, 10, 40, 12), "~C~ancel", cmCancel, bfNormal));
    dialog->SelectNext(false);
    list->Select();
    // The list opens on the current drive. If that drive is not among the valid ones, the focus
    // stays where it was.
    for (int i = 0; i < drives->GetCount(); ++i) {
        if (drives->StrAt(i)[0] == currentDrive) {
            list->FocusItem(i);
            break;
        }
    }

    char chosen = ' ';
    if (TProgram::DeskTop->ExecView(dialog) == cmOK) {
        // Focused is read before the dialog is deleted, since the list box goes with it. An answer
        // other than OK leaves the space that stands for no choice.
        const std::string& entry = drives->StrAt(list->Focused);
        if (!entry.empty()) chosen = entry[0];
    }
    delete dialog;
    return chosen;
}
