/*
 * Turns the code table into the texts of radio buttons, item i standing for code i + 1.
 */
#include "recode/TCodeRadioButtons.h"

#include "recode/CodeChoice.h"
#include "recode/CodeTables.h"

std::string CodeItemText(const std::string& name) {
    if (name.empty()) return {};
    return "~" + name.substr(0, 1) + "~" + name.substr(1);
}

std::vector<std::string> CodeItemTexts() {
    std::vector<std::string> items;
    // Counted in int: an 8-bit counter would wrap from 255 to 0 and never end if LastCode() were
    // 255.
    for (int code = 1; code <= LastCode(); ++code) {
        const auto c = static_cast<std::uint8_t>(code);
        items.push_back(c == Utf8Code() ? "UTF-~8~" : CodeItemText(CodeName(c)));
    }
    return items;
}

int CodeListLength() {
    return LastCode();
}

TCodeRadioButtons::TCodeRadioButtons(const TRect& bounds)
    : TRadioButtons(bounds, CodeItemTexts()) {}

TCodeRadioButtons::TCodeRadioButtons(const TRect& bounds, std::vector<std::string> items)
    : TRadioButtons(bounds, std::move(items)) {}
