#include "filewin/protocol/NotifyDirChanged.h"

#include "filewin/protocol/Broadcasts.h"
#include "tv/Message.h"
#include "tv/TDeskTop.h"
#include "tv/TProgram.h"

namespace {

constexpr std::size_t MaxDirLength = 255;

} // namespace

void NotifyDirChanged(const std::string& dir) {
    // Cut to 79 characters the path could name another directory, or miss the windows that
    // show this one; the tree's paths hold up to 255.
    std::string path = dir.substr(0, MaxDirLength);
    Message(TProgram::DeskTop, evBroadcast, cmDirChanged, &path);
}
