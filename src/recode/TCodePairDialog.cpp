#include "recode/TCodePairDialog.h"

#include "recode/TCodeRadioButtons.h"
#include "tv/Commands.h"
#include "tv/TButton.h"
#include "tv/TLabel.h"
#include "tv/TRadioButtons.h"
#include "tv/TStaticText.h"

namespace {

TRect Box(int left, int top, int width, int height) {
    return TRect(left, top, left + width, top + height);
}

} // namespace

std::uint16_t LineEndsItem(LineEnds ends) {
    switch (ends) {
    case LineEnds::AsTheyAre: return 0;
    case LineEnds::Dos: return 1;
    case LineEnds::Unix: return 2;
    }
    return 0;
}

LineEnds LineEndsOfItem(std::uint16_t item) {
    switch (item) {
    case 1: return LineEnds::Dos;
    case 2: return LineEnds::Unix;
    default: return LineEnds::AsTheyAre;
    }
}

// The source list has Auto above the codes, so the dialog is one row taller than the code list;
// the Preview button makes it wider.
TCodePairDialog::TCodePairDialog(const std::string& title, const std::string& subtitle)
    : TCodeDialog(Box(0, 0, 67, CodeListLength() + 13), title) {
    const int n = CodeListLength() + 1;
    Options |= ofCentered;
    Insert(new TStaticText(Box(2, 2, 60, 1), std::string(1, CenterMark) + subtitle));
    InsertSourceList(Box(5, 5, 20, n));
    auto* targets = new TCodeRadioButtons(Box(30, 5, 20, n - 1));
    Insert(targets);
    Insert(new TLabel(Box(30, 4, 20, 1), "Choose target code", targets));
    // One row of three columns; the hot keys are letters that no code name starts with.
    auto* ends = new TRadioButtons(
        Box(5, n + 7, 48, 1),
        std::vector<std::string>{"As they a~r~e", "DO~S~ (CR LF)", "Uni~x~ (LF)"});
    Insert(ends);
    Insert(new TLabel(Box(5, n + 6, 20, 1), "~L~ine ends", ends));
    Insert(new TButton(Box(5, n + 9, 10, 2), "OK", cmOK, bfDefault));
    Insert(new TButton(Box(20, n + 9, 10, 2), "~A~s is", cmYes, bfNormal));
    Insert(new TButton(Box(35, n + 9, 10, 2), "~C~ancel", cmCancel, bfNormal));
    InsertPreviewButton(50, n + 9);
    SelectNext(false);
}
