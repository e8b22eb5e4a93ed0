#pragma once
/// Where the clock and date views read the time of day: the system clock, or a source that a
/// test sets.

#include "dos/Dos.h"

#include <cstdint>
#include <functional>

/// Gives the local date and time, and the hundredths when asked for.
using ClockFunction = std::function<dos::DateTime(std::uint16_t* hundredths)>;

/// An empty function restores the system clock.
void SetClockSource(ClockFunction source);
[[nodiscard]] dos::DateTime ReadClock(std::uint16_t* hundredths = nullptr);
