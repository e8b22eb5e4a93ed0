#include "recode/TCodePairDialog.h"

#include "recode/CodeTables.h"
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

TCodePairDialog::TCodePairDialog(const std::string& title, const std::string& subtitle)
    : TDialog(Box(0, 0, 55, CodeCount + 9), title) {
    const int n = CodeCount;
    Options |= ofCentered;
    Insert(new TStaticText(Box(2, 2, 48, 1), std::string(1, CenterMark) + subtitle));
    auto* sources = new TCodeRadioButtons(Box(5, 5, 20, n));
    Insert(sources);
    Insert(new TLabel(Box(5, 4, 20, 1), "Choose source code", sources));
    auto* targets = new TCodeRadioButtons(Box(30, 5, 20, n));
    Insert(targets);
    Insert(new TLabel(Box(30, 4, 20, 1), "Choose target code", targets));
    Insert(new TButton(Box(5, n + 6, 10, 2), "OK", cmOK, bfDefault));
    Insert(new TButton(Box(20, n + 6, 10, 2), "~A~s is", cmYes, bfNormal));
    Insert(new TButton(Box(35, n + 6, 10, 2), "~C~ancel", cmCancel, bfNormal));
    SelectNext(false);
}
