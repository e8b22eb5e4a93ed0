#pragma once
/// Radio buttons with one item per code, in code order, UTF-8 last; the first letter of each name
/// is its hot key. The data is the index of the marked item, the code number - 1.

#include "tv/TRadioButtons.h"

#include <string>
#include <vector>

class TCodeRadioButtons : public TRadioButtons {
public:
    explicit TCodeRadioButtons(const TRect& bounds);

protected:
    TCodeRadioButtons(const TRect& bounds, std::vector<std::string> items);
};

/// "~" the first character of the name "~" and the rest; empty for an empty name.
[[nodiscard]] std::string CodeItemText(const std::string& name);
/// The item texts of codes 1 to LastCode(). UTF-8 takes 8 as its hot key, since U is already
/// that of a Ukrainian code.
[[nodiscard]] std::vector<std::string> CodeItemTexts();
/// The number of items of a code list, which sets the height of the code dialogs.
[[nodiscard]] int CodeListLength();
