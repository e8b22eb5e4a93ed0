#pragma once
/// One view's share of an idle pass. A view with deferred work (a directory read, a search)
/// goes on step after step while its share lasts, so that the loop's own cost per pass (the
/// idle routine, the look at the input, the screen) is spread over many steps, and the loop
/// still looks at the input again within a few milliseconds.

#include <cstdint>

class TIdleSlice {
public:
    /// The share starts now (TEventQueue::Clock).
    TIdleSlice();
    /// Whether another step fits into the share; the first step always does.
    [[nodiscard]] bool More();

    /// How long a share lasts; 0 gives one step per pass.
    static int SliceMs;
    /// At most this many steps in one share, whatever the clock says.
    static int MaxSteps;

private:
    std::int64_t Start;
    int Steps = 1;
};
