#pragma once
// The DOS view of host directories, kept while the host directory stays unchanged, and the
// memory of deleted names that lets a recreated file take its old host name back.

#include "dos/DirView.h"
#include "dos/DosNames.h"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

class DirCache {
public:
    // The view of a host directory, listed again when its inode or modification time changed.
    [[nodiscard]] std::shared_ptr<const DirView> Get(const std::string& hostDir);
    // Drops the view after a change made here (file times may be too coarse to show it).
    void Invalidate(const std::string& hostDir);
    // Brings a kept view up to date after an entry was added or removed here, without listing
    // the directory again. An empty name means none.
    void Changed(const std::string& hostDir, const std::string& removed, const std::string& added);
    // Whether the kept view of the directory is up to date now: a change about to be made here
    // may then be brought into it in place (Changed), else the view must be read again.
    [[nodiscard]] bool UpToDate(const std::string& hostDir) const;
    void Clear();

    void RememberDeleted(const std::string& hostDir, const std::string& dosName,
                         const std::string& hostName);
    // The host name of a deleted entry of that DOS name in the directory, if any.
    [[nodiscard]] std::optional<std::string> DeletedName(const std::string& hostDir,
                                                         std::string_view dosName) const;
    void ForgetDeleted(const std::string& hostDir, std::string_view dosName);

    static DirCache& Instance();

private:
    struct Slot {
        std::shared_ptr<const DirView> View;
        std::uint64_t Device = 0, Inode = 0;
        std::int64_t MTimeSec = 0, MTimeNsec = 0;
        // Whether the listing came late enough after the last change to have seen all of it.
        bool Settled = false;
        std::uint64_t LastUse = 0;
    };
    std::unordered_map<std::string, Slot> Slots;
    std::uint64_t UseCounter = 0;
    // Deleted names by directory and folded DOS name, oldest first for trimming.
    std::list<std::pair<std::string, std::string>> DeletedOrder;
    std::unordered_map<std::string, std::string> Deleted;

    // Aliases given in each directory, kept longer than the views, the oldest dropped first.
    std::unordered_map<std::string, AliasMemory> Aliases;
    std::list<std::string> AliasOrder;
    std::size_t AliasCount = 0;

    std::shared_ptr<const DirView> List(const std::string& hostDir);
    // The view of host names already in host name order.
    std::shared_ptr<const DirView> Build(const std::string& hostDir, std::vector<HostName> names);
    void Trim();
};

} // namespace dos
