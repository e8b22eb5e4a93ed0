#include "recode/TViewCodeDialog.h"

#include "recode/TCodeRadioButtons.h"
#include "tv/Commands.h"
#include "tv/TButton.h"
#include "tv/TLabel.h"
#include "tv/TStaticText.h"

namespace {

TRect Box(int left, int top, int width, int height) {
    return TRect(left, top, left + width, top + height);
}

} // namespace

TViewCodeDialog::TViewCodeDialog(const std::string& subtitle)
    : TDialog(Box(0, 0, 35, CodeListLength() + 9), "View file with decoding") {
    const int n = CodeListLength();
    Options |= ofCentered;
    Insert(new TStaticText(Box(2, 2, 28, 1), std::string(1, CenterMark) + subtitle));
    auto* codes = new TCodeRadioButtons(Box(5, 5, 25, n));
    Insert(codes);
    Insert(new TLabel(Box(5, 4, 25, 1), "Choose source code", codes));
    Insert(new TButton(Box(5, n + 6, 10, 2), "OK", cmOK, bfDefault));
    Insert(new TButton(Box(20, n + 6, 10, 2), "~C~ancel", cmCancel, bfNormal));
    SelectNext(false);
}
