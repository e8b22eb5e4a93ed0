#include "filewin/DisplayPrefsDialog.h"

#include "app/resource/ResourceAccess.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "support/TextRoutines.h"
#include "tv/Commands.h"
#include "tv/Message.h"
#include "tv/MessageBox.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"
#include "tv/TStr.h"

#include <array>
#include <cstring>
#include <memory>

namespace {

// The dialog's record: the mask line (a length byte and 12 positions), then the words of the
// check boxes and radio buttons in control order.
constexpr std::size_t MaskSize = decltype(TDisplayPrefs::Mask)::RecordSize;
constexpr std::size_t WordCount = 5;
using TPrefsBytes = std::array<unsigned char, MaskSize + 2 * WordCount>;
static_assert(sizeof(TPrefsBytes) == 23);

TPrefsBytes Pack(const TDisplayPrefs& p) {
    TPrefsBytes b{};
    p.Mask.ToRecord(b.data());
    const std::uint16_t words[WordCount] = {p.ShowHidden, p.SortKey, p.SortDirection, p.DisplayCase,
                                            p.DisplayFields};
    std::memcpy(b.data() + MaskSize, words, sizeof words);
    return b;
}

TDisplayPrefs Unpack(const TPrefsBytes& b) {
    TDisplayPrefs p;
    p.Mask = decltype(p.Mask)::FromRecord(b.data());
    std::uint16_t words[WordCount];
    std::memcpy(words, b.data() + MaskSize, sizeof words);
    p.ShowHidden = words[0];
    p.SortKey = words[1];
    p.SortDirection = words[2];
    p.DisplayCase = words[3];
    p.DisplayFields = words[4];
    return p;
}

} // namespace

void DisplayPrefsDialog() {
    TProgram* app = TProgram::Application;
    if (app == nullptr) return;
    std::unique_ptr<TDialog> dialog = LoadResource<TDialog>("DisplayPref");
    if (dialog == nullptr) {
        MessageBox("Unable to read resources from resource file.", mfError | mfOKButton);
        return;
    }
    const std::string oldMask = DisplayPrefs.Mask.str();
    const bool oldShowHidden = DisplayPrefs.ShowHidden != 0;
    TPrefsBytes record = Pack(DisplayPrefs);
    if (app->ExecuteDialog(dialog.release(), record.data()) != cmOK) return;

    TDisplayPrefs edited = Unpack(record);
    std::string mask = edited.Mask.str();
    UpCaseStr(mask);
    edited.Mask = mask;
    DisplayPrefs = edited;
    SetExcludeAttr();
    // Hidden and system files shown or left out change which files the lists hold, as a new
    // mask does: the lists read again now rather than at their next read.
    const bool reread = mask != oldMask || (DisplayPrefs.ShowHidden != 0) != oldShowHidden;
    Message(TProgram::DeskTop, evBroadcast, reread ? cmRescanFiles : cmResortFiles, nullptr);
}
