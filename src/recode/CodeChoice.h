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

/// "Auto" was chosen as the source: each file is taken from the code detected in it. SourceCode
/// keeps the last code chosen by name.
extern bool SourceAuto;

/// The word of the source list's data record that stands for "Auto"; every other word is a
/// code - 1.
inline constexpr std::uint16_t AutoSourceItem = 0xFFFF;
/// The source list's word for the last choice: AutoSourceItem or SourceCode - 1.
[[nodiscard]] std::uint16_t SourceItem();
/// Takes a source list's word as the last choice.
void TakeSourceItem(std::uint16_t item);

/// Back to the state of a fresh start (both codes the pivot code, recoding on, line ends kept, no
/// Auto).
void ResetCodeChoice();
