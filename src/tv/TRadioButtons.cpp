/*
 * Marks exactly the item whose index is in Value, which a press and a focus move both set.
 */
#include "tv/TRadioButtons.h"

void TRadioButtons::Draw() {
    DrawBox(" ( ) ", '\x07');
}

bool TRadioButtons::Mark(int item) {
    return static_cast<std::uint32_t>(item) == Value;
}

void TRadioButtons::MovedTo(int item) {
    Value = static_cast<std::uint32_t>(item);
}

void TRadioButtons::Press(int item) {
    Value = static_cast<std::uint32_t>(item);
}

void TRadioButtons::SetData(const void* rec) {
    TCluster::SetData(rec);
    // An index beyond the last item leaves the focus where it was.
    if (Value < Strings.size()) Sel = static_cast<int>(Value);
    DrawView();
}
