#pragma once
/// The codes last chosen in any code dialog, shared by every recoding command for the whole run.

#include "recode/TCodeConverter.h"

#include <cstdint>
#include <string>

/// Code last chosen as the source; starts at the pivot code.
extern std::uint8_t SourceCode;
/// Code last chosen as the target; starts at the pivot code.
extern std::uint8_t TargetCode;
/// Copy without recoding: "As is" was chosen, or both codes are equal.
extern bool CopyOnly;
/// The line ends last chosen for recoded files; starts as they are.
extern LineEnds TargetLineEnds;

/// Back to the state of a fresh start (both codes the pivot code, recoding on, line ends kept).
void ResetCodeChoice();
