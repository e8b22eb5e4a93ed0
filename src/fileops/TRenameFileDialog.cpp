#include "fileops/TRenameFileDialog.h"

#include "dos/Dos.h"
#include "filewin/protocol/DisplayPrefs.h"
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
constexpr int LongNameLength = 255;
// Room for the old name in the label, before " to ".
constexpr std::size_t LabelNameRoom = 12;

// The last component of a path.
std::string LastName(std::string_view path) {
    const std::size_t at = path.rfind('\\');
    return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

} // namespace

TRenameFileDialog::TRenameFileDialog(const std::string& fullPath)
    : TDialog(TRect(0, 0, 40, 7), "Rename File") {
    Options |= ofCentered;
    OldPath = fullPath;
    std::string dir, name, ext;
    dos::FSplit(OldPath.view(), dir, name, ext);
    std::string shown = name + ext;
    // With long names the host's name is shown and a long one may be typed; the input line
    // scrolls.
    LongName = LongNamesShown();
    if (LongName) {
        OldLongName = LastName(dos::LongPath(OldPath.view()));
        shown = OldLongName.size() <= LabelNameRoom
                    ? OldLongName
                    : OldLongName.substr(0, LabelNameRoom - 1) + "~";
    }
    // The old name shows in the label's highlight colour; the label leads nowhere. A label
    // cannot show a ~ (of an alias, LONGFI~1.TXT, or of a cut name), so such a name is shown as
    // plain text.
    const TRect labelBounds(2, 2, 18, 3);
    if (shown.find('~') == std::string::npos)
        Insert(new TLabel(labelBounds, "~" + shown + "~ to ", nullptr));
    else
        Insert(new TStaticText(labelBounds, shown + " to "));
    NameLine = new TInputLine(TRect(19, 2, 33, 3), LongName ? LongNameLength : NameLength);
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
    // A long name is taken as typed; a DOS name is upper-cased, as DOS names are.
    if (!LongName) UpCaseStr(typed);
    NewName = typed;
    std::string dir, name, ext;
    dos::FSplit(OldPath.view(), dir, name, ext);
    const std::string target = dir + NewName.str();
    if (target == OldPath.view() || (LongName && NewName.view() == OldLongName)) {
        MessageBox(AppString(strSameName), mfError | mfOKButton);
        return false;
    }
    // DOS takes no wildcard in a new name; the host would make a file called "*.TXT".
    const dos::DosError e = NewName.view().find_first_of("*?") != std::string_view::npos
                                ? dos::dePathNotFound
                            : LongName ? dos::RenameAsTyped(OldPath.view(), target, Id)
                                       : dos::Rename(OldPath.view(), target, Id);
    if (e == dos::deFileNotFound) EntryGone = true;
    if (e != dos::deOk) {
        MessageBox(FormatStr(AppString(strRenameError), {static_cast<int>(e)}),
                   mfError | mfOKButton);
        return false;
    }
    return true;
}
