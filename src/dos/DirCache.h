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
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

namespace dos {

class DirCache {
public:
    // The view of a host directory. When its inode or modification time changed, the
    // directory is read again and the view takes the differences: entries still there keep
    // their names.
    //
    // Within a pass (SetPass) a view already found current during that pass is taken as it is,
    // without looking at the directory again; `again` looks all the same.
    [[nodiscard]] std::shared_ptr<const DirView> Get(const std::string& hostDir,
                                                     bool again = false);
    // Whether the host path is a directory; a view found current during the pass says so.
    [[nodiscard]] bool IsDirectory(const std::string& hostDir);
    // Whether the view of the directory was found current during the pass.
    [[nodiscard]] bool Trusted(const std::string& hostDir) const;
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

    // A pass of work (0 for none) during which a directory found unchanged is not looked at
    // again. Our own changes come into the views as they are made; another program's are seen
    // once a new pass begins.
    [[nodiscard]] std::uint64_t NewPass() { return ++Passes; }
    [[nodiscard]] std::uint64_t ActivePass() const { return Active; }
    void SetPass(std::uint64_t pass) { Active = pass; }
    // While it lasts, lookups belong to the given pass, or to the active one, or to a fresh
    // one of their own: each directory is then looked at once per lookup, not once per use.
    class PassScope {
    public:
        explicit PassScope(std::uint64_t pass = 0);
        ~PassScope();
        PassScope(const PassScope&) = delete;
        PassScope& operator=(const PassScope&) = delete;

    private:
        std::uint64_t Previous;
    };

private:
    struct Slot {
        std::shared_ptr<DirView> View;
        std::uint64_t Device = 0, Inode = 0;
        std::int64_t MTimeSec = 0, MTimeNsec = 0;
        // Whether the last reading came late enough after the last change to have seen all
        // of it.
        bool Settled = false;
        std::uint64_t LastUse = 0;
        // The pass during which the directory was last found as the view has it.
        std::uint64_t CheckedIn = 0;
    };
    std::unordered_map<std::string, Slot> Slots;
    std::uint64_t UseCounter = 0;
    std::uint64_t Passes = 0;
    std::uint64_t Active = 0;
    // The last directory IsDirectory looked at during a pass, for the Get that follows.
    std::string LookedAt;
    struct stat LookedAtStat {};
    std::uint64_t LookedAtIn = 0;
    bool StatDir(const std::string& hostDir, struct stat& st);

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
