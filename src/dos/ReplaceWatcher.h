#pragma once
/// Who is told when a safe replace is about to drop a file's old content, and when it did: the
/// undo store keeps the old content at that moment. One watcher at a time, for the whole
/// process; a replace with no watcher set goes on as before.

#include <cstdint>
#include <string>

namespace dos {

struct ReplaceNotice {
    /// The destination as the caller named it (DOS form).
    std::string Destination;
    /// The host file that holds the old content now (symbolic links followed); empty for a new
    /// name.
    std::string OldContent;
    /// The host file that holds the complete new content.
    std::string NewContent;
    /// The old file keeps its inode and gets the new content written into it (it has other hard
    /// links), so a link to it would not keep the old content.
    bool RewrittenInItsInode = false;
    /// The digest and size of the new content, taken as it was written (when a watcher was
    /// set at the start of the replace and the content was written in order).
    bool HasDigest = false;
    std::uint64_t NewDigest = 0;
    std::int64_t NewSize = 0;
    /// The size of the old content, a regular file, when the replace has just looked at it;
    /// -1 when it did not.
    std::int64_t OldSize = -1;
};

class ReplaceWatcher {
public:
    virtual ~ReplaceWatcher() = default;
    /// Right before the new content takes the destination's place.
    virtual void BeforeReplace(const ReplaceNotice& notice) = 0;
    /// Right after, whether or not the replace took place.
    virtual void AfterReplace(const ReplaceNotice& notice, bool replaced) = 0;
    /// The work stops for a while (the user is asked something, a batch of replaces ended):
    /// the watcher lets go of what other programs may wait for.
    virtual void Pause() {}
    /// The watcher is freeing old content elsewhere on the disk right now. Writers hold back
    /// their early writeback meanwhile: where freeing discards the blocks, the two slow each
    /// other down more than one after the other.
    [[nodiscard]] virtual bool Freeing() const { return false; }
};

/// Sets the watcher (null for none); answers the one it replaces.
ReplaceWatcher* SetReplaceWatcher(ReplaceWatcher* watcher);
[[nodiscard]] ReplaceWatcher* CurrentReplaceWatcher();

} // namespace dos
