#pragma once
// The DOS view of host directories, kept while the host directory stays unchanged and brought
// up to date entry by entry, the aliases given in each directory, and the memory of deleted
// names that lets a recreated file take its old host name back.

#include "dos/AliasBook.h"
#include "dos/DirView.h"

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
    // The view of a host directory. When its inode or modification time changed, the
    // directory is read again and the view takes the differences: entries still there keep
    // their names.
    [[nodiscard]] std::shared_ptr<const DirView> Get(const std::string& hostDir);
    void Invalidate(const std::string& hostDir);
    // Brings a kept view up to date after an entry was added or removed here, without reading
    // the directory. An empty name means none.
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
        std::shared_ptr<DirView> View;
        std::uint64_t Device = 0, Inode = 0;
        std::int64_t MTimeSec = 0, MTimeNsec = 0;
        // Whether the last reading came late enough after the last change to have seen all
        // of it.
        bool Settled = false;
        std::uint64_t LastUse = 0;
    };
    std::unordered_map<std::string, Slot> Slots;
    std::uint64_t UseCounter = 0;

    // The aliases of each directory outlive its view, the least used dropped first.
    struct Book {
        AliasBook Aliases;
        std::uint64_t LastUse = 0;
    };
    std::unordered_map<std::string, Book> Books;
    // The aliases of all books together, kept as they change.
    std::size_t KeptAliases = 0;

    // Deleted names by directory and folded DOS name, with the number of their remembering;
    // the order lists them oldest first for trimming.
    struct Deletion {
        std::string HostName;
        std::uint64_t Number = 0;
    };
    std::unordered_map<std::string, Deletion> Deleted;
    std::list<std::pair<std::string, std::uint64_t>> DeletedOrder;
    std::uint64_t DeletionCounter = 0;

    // Reads the directory into the view: new entries are named, those gone are dropped.
    void Refresh(const std::string& hostDir, DirView& view);
    // Names new entries of the view from the directory's book.
    void AddEntries(const std::string& hostDir, DirView& view, std::vector<DirEntry> entries);
    void Trim();
};

} // namespace dos
