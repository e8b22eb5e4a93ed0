#include "recode/CodeChoice.h"

#include "recode/CodeTables.h"

std::uint8_t SourceCode = PivotCode;
std::uint8_t TargetCode = PivotCode;
bool CopyOnly = false;

std::string CodeName(std::uint8_t code) {
    if (code < 1 || code > CodeCount || code > MaxCodes) return {};
    return CodeNames[code];
}

void ResetCodeChoice() {
    SourceCode = PivotCode;
    TargetCode = PivotCode;
    CopyOnly = false;
}
