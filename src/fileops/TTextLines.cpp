/*
 * Holds text lines as heap strings counted against a budget: AddLine charges a line before
 * allocating it, and FreeItem gives the same amount back.
 */
#include "fileops/TTextLines.h"

#include "dos/Dos.h"

namespace {

// What a line holds of the heap: the string object and its characters.
std::size_t LineCharge(const std::string& line) {
    return sizeof(std::string) + line.size();
}

} // namespace

TTextLines::~TTextLines() {
    // Must run here: in the base destructor a virtual call would no longer reach this class's
    // FreeItem.
    FreeAll();
}

bool TTextLines::AddLine(std::string_view line) {
    if (line.empty()) return Insert(nullptr);
    if (!dos::BudgetCharge(sizeof(std::string) + line.size())) return false;
    auto* copy = new std::string(line);
    if (Insert(copy)) return true;
    FreeItem(copy);
    return false;
}

const std::string* TTextLines::LineAt(int index) const {
    if (index < 0 || index >= Count) return nullptr;
    return static_cast<const std::string*>(Items[index]);
}

void TTextLines::FreeItem(void* item) {
    auto* line = static_cast<std::string*>(item);
    if (line == nullptr) return;
    // Released before the delete, because the amount is computed from the line itself.
    dos::BudgetRelease(LineCharge(*line));
    delete line;
}
