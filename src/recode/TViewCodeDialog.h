#pragma once
/// Asks for the code of a file that is to be viewed decoded. The data record is one 16-bit
/// word, the source as CodeChoice gives it: AutoSourceItem for Auto, else the code - 1.

#include "recode/TCodeDialog.h"

#include <cstdint>
#include <string>

class TViewCodeDialog : public TCodeDialog {
public:
    /// Sized for the code list and centred on the desktop.
    explicit TViewCodeDialog(const std::string& subtitle);
};

struct TViewCodeData {
    std::uint16_t Source = 0;
};
