#include "fileops/TRenameFileDialog.h"

#include "dos/Dos.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "support/TextRoutines.h"
#include "tv/Commands.h"
#include "tv/FormatStr.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TStaticText.h"

namespace {

constexpr int NameLength = 12;

} // namespace

TRenameFileDialog::TRenameFileDialog(const std::string& fullPath)
    : TDialog(TRect(0, 0, 40, 7), "Rename File") {
    Options |= ofCentered;
    OldPath = fullPath;
    std::string dir, name, ext;
    dos::FSplit(OldPath.view(), dir, name, ext);
    // The old name shows in the label's highlight colour; the label leads nowhere. A label
    // cannot show the ~ of an alias (LONGFI~1.TXT), so such a name is shown as plain text.
    const TRect labelBounds(2, 2, 18, 3);
    if ((name + ext).find('~') == std::string::npos)
        Insert(new TLabel(labelBounds, "~" + name + ext + "~ to ", nullptr));
    else
        Insert(new TStaticText(labelBounds, name + ext + " to "));
    NameLine = new TInputLine(TRect(19, 2, 33, 3), NameLength);
    Insert(NameLine);
    Insert(new TButton(TRect(4, 4, 16, 6), "~O~K", cmOK, bfDefault));
    Insert(new TButton(TRect(20, 4, 32, 6), "~C~ancel", cmCancel, bfNormal));
    NameLine->Select();
    NameLine->Data.clear();
}

bool TRenameFileDialog::Valid(std::uint16_t command) {
    // Only OK renames: every other ending, and the framework's own queries, leave the file.
    if (command != cmOK) return TDialog::Valid(command);
    std::string typed = NameLine->Data;
    UpCaseStr(typed);
    NewName = typed;
    std::string dir, name, ext;
    dos::FSplit(OldPath.view(), dir, name, ext);
    const std::string target = dir + NewName.str();
    if (target == OldPath.view()) {
        MessageBox(AppString(strSameName), mfError | mfOKButton);
        return false;
    }
    // DOS takes no wildcard in a new name; the host would make a file called "*.TXT".
    const dos::DosError e = NewName.view().find_first_of("*?") != std::string_view::npos
                                ? dos::dePathNotFound
                                : dos::Rename(OldPath.view(), target, Id);
    if (e == dos::deFileNotFound) EntryGone = true;
    if (e != dos::deOk) {
        MessageBox(FormatStr(AppString(strRenameError), {static_cast<int>(e)}),
                   mfError | mfOKButton);
        return false;
    }
    return true;
}
