#pragma once
/// Asks for a source code, a target code and the target's line ends; "As is" (cmYes) asks for a
/// copy without recoding. The data record is three 16-bit words: the source (the word of
/// CodeChoice: AutoSourceItem for Auto, else the code - 1), the target code - 1 and the line ends'
/// item (LineEndsItem).

#include "recode/TCodeConverter.h"
#include "recode/TCodeDialog.h"

#include <cstdint>
#include <string>

class TCodePairDialog : public TCodeDialog {
public:
    /// Sized for the code lists and centred on the desktop.
    TCodePairDialog(const std::string& title, const std::string& subtitle);
};

struct TCodePairData {
    std::uint16_t Source = 0;
    std::uint16_t Target = 0;
    std::uint16_t Ends = 0;
};
static_assert(sizeof(TCodePairData) == 6);

/// The items of the line ends, in the dialog's order: as they are, DOS (CR LF), Unix (LF).
[[nodiscard]] std::uint16_t LineEndsItem(LineEnds ends);
[[nodiscard]] LineEnds LineEndsOfItem(std::uint16_t item);
