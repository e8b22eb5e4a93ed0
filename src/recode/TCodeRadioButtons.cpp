#include "recode/TCodeRadioButtons.h"

#include "recode/CodeChoice.h"
#include "recode/CodeTables.h"

std::string CodeItemText(const std::string& name) {
    if (name.empty()) return {};
    return "~" + name.substr(0, 1) + "~" + name.substr(1);
}

std::vector<std::string> CodeItemTexts() {
    std::vector<std::string> items;
    for (int code = 1; code <= CodeCount && code <= MaxCodes; ++code)
        items.push_back(CodeItemText(CodeName(static_cast<std::uint8_t>(code))));
    return items;
}

TCodeRadioButtons::TCodeRadioButtons(const TRect& bounds)
    : TRadioButtons(bounds, CodeItemTexts()) {}
