#pragma once
/// The codes that detection and repair choose from: those of the loaded code tables.

#include "recode/DetectCode.h"

/// Every code 1..CodeCount that has a Unicode map (the pivot code among them), and UTF-8 when
/// it is a code. A code without a map cannot be told from text and is left out.
[[nodiscard]] DetectCodeList LoadedDetectCodes();
