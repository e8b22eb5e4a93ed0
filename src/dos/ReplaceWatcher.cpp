/*
 * Holds one process-wide pointer without owning it; setting returns the old one for restoring
 * later.
 */
#include "dos/ReplaceWatcher.h"

#include <utility>

namespace dos {

namespace {

ReplaceWatcher* Current = nullptr;

} // namespace

ReplaceWatcher* SetReplaceWatcher(ReplaceWatcher* watcher) {
    return std::exchange(Current, watcher);
}

ReplaceWatcher* CurrentReplaceWatcher() {
    return Current;
}

} // namespace dos
