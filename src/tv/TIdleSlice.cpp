#include "tv/TIdleSlice.h"

#include "tv/TEventQueue.h"

// The clock counts whole milliseconds: a share lasts until the next one begins.
int TIdleSlice::SliceMs = 1;
int TIdleSlice::MaxSteps = 4096;

TIdleSlice::TIdleSlice() : Start(TEventQueue::Clock()) {}

bool TIdleSlice::More() {
    if (SliceMs <= 0 || Steps >= MaxSteps) return false;
    if (TEventQueue::Clock() - Start >= SliceMs) return false;
    ++Steps;
    return true;
}
