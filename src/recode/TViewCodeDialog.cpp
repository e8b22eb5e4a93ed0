#include "recode/TViewCodeDialog.h"

#include "recode/TCodeRadioButtons.h"
#include "tv/Commands.h"
#include "tv/TButton.h"
#include "tv/TStaticText.h"

namespace {

TRect Box(int left, int top, int width, int height) {
    return TRect(left, top, left + width, top + height);
}

} // namespace

// Auto above the codes makes the dialog one row taller than the code list; the Preview button
// makes it wider.
TViewCodeDialog::TViewCodeDialog(const std::string& subtitle)
    : TCodeDialog(Box(0, 0, 52, CodeListLength() + 10), "View file with decoding") {
    const int n = CodeListLength() + 1;
    Options |= ofCentered;
    Insert(new TStaticText(Box(2, 2, 45, 1), std::string(1, CenterMark) + subtitle));
    InsertSourceList(Box(5, 5, 25, n));
    Insert(new TButton(Box(5, n + 6, 10, 2), "OK", cmOK, bfDefault));
    Insert(new TButton(Box(20, n + 6, 10, 2), "~C~ancel", cmCancel, bfNormal));
    InsertPreviewButton(35, n + 6);
    SelectNext(false);
}
