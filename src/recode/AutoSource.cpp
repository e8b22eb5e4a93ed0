#include "recode/AutoSource.h"

#include "dos/Cp866.h"

SourceDetector BuiltInDetector() {
    // FIXME: detection is not part of this build yet; AUTO is refused until it is.
    return {};
}

bool IsAutoCode(const std::string& param) {
    return dos::UpperAscii(param) == "AUTO";
}
