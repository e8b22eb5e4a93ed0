/*
 * Reads the time from a replaceable function, or from the system clock while no function is set.
 */
#include "support/ClockSource.h"

#include <utility>

namespace {

ClockFunction& Source() {
    static ClockFunction source;
    return source;
}

} // namespace

void SetClockSource(ClockFunction source) {
    Source() = std::move(source);
}

dos::DateTime ReadClock(std::uint16_t* hundredths) {
    if (Source()) return Source()(hundredths);
    return dos::Now(hundredths);
}
