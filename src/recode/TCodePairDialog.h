#pragma once
/// Asks for a source code and a target code; "As is" (cmYes) asks for a copy without
/// recoding. The data record is two 16-bit words, the source code - 1 and the target code - 1.

#include "tv/TDialog.h"

#include <cstdint>
#include <string>

class TCodePairDialog : public TDialog {
public:
    /// Sized for CodeCount codes and centred on the desktop.
    TCodePairDialog(const std::string& title, const std::string& subtitle);
};

struct TCodePairData {
    std::uint16_t Source = 0;
    std::uint16_t Target = 0;
};
static_assert(sizeof(TCodePairData) == 4);
