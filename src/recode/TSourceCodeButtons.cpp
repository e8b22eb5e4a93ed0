/*
 * Puts Auto in front of the code list and shifts the data word by one each way, so that the word
 * of a given code is the same as in a list without Auto.
 */
#include "recode/TSourceCodeButtons.h"

#include "recode/CodeChoice.h"

#include <cstring>

namespace {

std::vector<std::string> SourceItemTexts() {
    std::vector<std::string> items = CodeItemTexts();
    items.insert(items.begin(), AutoItemText);
    return items;
}

} // namespace

TSourceCodeButtons::TSourceCodeButtons(const TRect& bounds)
    : TCodeRadioButtons(bounds, SourceItemTexts()) {}

// Item i is code i, so Auto, item 0, is the word one below code 1's: AutoSourceItem.
void TSourceCodeButtons::GetData(void* rec) {
    // Item 3 gives 2; item 0 gives -1, which the cast turns into 0xFFFF.
    const auto word = static_cast<std::uint16_t>(Value - 1);
    std::memcpy(rec, &word, sizeof word);
    DrawView();
}

void TSourceCodeButtons::SetData(const void* rec) {
    std::uint16_t word = 0;
    std::memcpy(&word, rec, sizeof word);
    // The reverse: 0xFFFF + 1 is cut to 16 bits and gives item 0.
    const auto item = static_cast<std::uint16_t>(word + 1);
    TRadioButtons::SetData(&item);
}

void TSourceCodeButtons::MarkCode(std::uint8_t code) {
    const std::uint16_t item = code;
    TRadioButtons::SetData(&item);
}

std::uint8_t TSourceCodeButtons::MarkedCode() const {
    return static_cast<std::uint8_t>(Value);
}
