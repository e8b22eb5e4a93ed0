/*
 * Records whether the cached view is current before a host change, then updates or drops that view
 * afterwards.
 */
#include "dos/DirChange.h"

#include "dos/DirCache.h"

#include <utility>

namespace dos {

// Dir is initialized first, so Current is asked about the stored path and not the argument already
// moved from.
DirChange::DirChange(std::string hostDir)
    : Dir(std::move(hostDir)), Current(DirCache::Instance().UpToDate(Dir)) {}

void DirChange::Done(const std::string& removed, const std::string& added) {
    if (Current)
        DirCache::Instance().Changed(Dir, removed, added);
    else
        DirCache::Instance().Invalidate(Dir);
}

} // namespace dos
