/*
 * Keeps the last code choices in globals and converts the source choice to and from a list word:
 * code 3 is word 2, while AutoSourceItem switches SourceAuto on and leaves SourceCode alone.
 */
#include "recode/CodeChoice.h"

#include "recode/CodeTables.h"

std::uint8_t SourceCode = PivotCode;
std::uint8_t TargetCode = PivotCode;
bool CopyOnly = false;
LineEnds TargetLineEnds = LineEnds::AsTheyAre;
bool SourceAuto = false;

std::uint16_t SourceItem() {
    return SourceAuto ? AutoSourceItem : static_cast<std::uint16_t>(SourceCode - 1);
}

void TakeSourceItem(std::uint16_t item) {
    SourceAuto = item == AutoSourceItem;
    if (!SourceAuto) SourceCode = static_cast<std::uint8_t>(item + 1);
}

void ResetCodeChoice() {
    SourceCode = PivotCode;
    TargetCode = PivotCode;
    CopyOnly = false;
    TargetLineEnds = LineEnds::AsTheyAre;
    SourceAuto = false;
}
