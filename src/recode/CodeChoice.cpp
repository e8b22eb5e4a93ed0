#include "recode/CodeChoice.h"

#include "recode/CodeTables.h"

std::uint8_t SourceCode = PivotCode;
std::uint8_t TargetCode = PivotCode;
bool CopyOnly = false;
LineEnds TargetLineEnds = LineEnds::AsTheyAre;

void ResetCodeChoice() {
    SourceCode = PivotCode;
    TargetCode = PivotCode;
    CopyOnly = false;
    TargetLineEnds = LineEnds::AsTheyAre;
}
