#pragma once
/// The codes last chosen in any code dialog, shared by every recoding command for the whole run.

#include <cstdint>
#include <string>

/// Code last chosen as the source; starts at the pivot code.
extern std::uint8_t SourceCode;
/// Code last chosen as the target; starts at the pivot code.
extern std::uint8_t TargetCode;
/// Copy without recoding: "As is" was chosen, or both codes are equal.
extern bool CopyOnly;

/// Back to the state of a fresh start (both codes the pivot code, recoding on).
void ResetCodeChoice();
