#include "tv/TIdleSlice.h"

#include "tv/TEventQueue.h"

// The clock counts whole milliseconds, so a share of 2 lasts between one and two.
int TIdleSlice::SliceMs = 2;
int TIdleSlice::MaxSteps = 4096;

TIdleSlice::TIdleSlice() : Start(TEventQueue::Clock()) {}

bool TIdleSlice::More() {
    if (SliceMs <= 0 || Steps >= MaxSteps) return false;
    if (TEventQueue::Clock() - Start >= SliceMs) return false;
    ++Steps;
    return true;
}
