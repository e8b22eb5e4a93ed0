/*
 * Walks the code numbers upwards, so EightBit stays in code order, and records the UTF-8 code
 * separately.
 */
#include "recode/LoadedDetectCodes.h"

#include "recode/CodeTables.h"
#include "recode/UnicodeMaps.h"

DetectCodeList LoadedDetectCodes() {
    DetectCodeList list;
    for (std::uint8_t code = 1; code <= CodeCount; ++code) {
        if (const UnicodeMap* map = UnicodeMapOf(code)) list.EightBit.push_back({code, *map});
    }
    list.Utf8 = Utf8Code();
    return list;
}
