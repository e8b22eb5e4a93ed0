#pragma once
// One host directory as the DOS view sees it: host names in order with their DOS names. The
// view follows the directory's changes entry by entry, so a change costs the same in a
// directory of ten entries or of a hundred thousand, and a search that holds the view sees
// the directory as it is.

#include "dos/NodePool.h"

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

class AliasBook;

struct DirEntry {
    std::string HostName;
    std::string DosName;
    // The entry type the directory read gave (DT_REG, DT_DIR, DT_LNK...; DT_UNKNOWN where the
    // file system gives none).
    unsigned char Type = 0;
    bool Program = false;
};

class DirView {
    struct HostOrder {
        using is_transparent = void;
        bool operator()(const DirEntry& a, const DirEntry& b) const {
            return a.HostName < b.HostName;
        }
        bool operator()(const DirEntry& a, std::string_view b) const { return a.HostName < b; }
        bool operator()(std::string_view a, const DirEntry& b) const { return a < b.HostName; }
    };
    using EntrySet = std::pmr::set<DirEntry, HostOrder>;

public:
    DirView() = default;
    ~DirView() { Pool.Dropping(); }
    DirView(const DirView&) = delete;
    DirView& operator=(const DirView&) = delete;

    // False when the directory could not be listed; lookups then try the exact host name only.
    bool Listed = false;

    // The entry a DOS path component (code page 866) names: the host name that is exactly the
    // text, the DOS name ignoring case, the host name ignoring case.
    [[nodiscard]] const DirEntry* Find(std::string_view component) const;
    [[nodiscard]] const DirEntry* FindHost(std::string_view hostName) const;
    [[nodiscard]] const DirEntry* FindDos(std::string_view dosName) const;

    // Host name order. A position stays valid while Version() is unchanged; After() gives
    // the entry that follows a host name, present or not, so that a search goes on where it
    // was whatever changed meanwhile.
    using Position = EntrySet::const_iterator;
    [[nodiscard]] Position Begin() const { return Entries.begin(); }
    [[nodiscard]] Position End() const { return Entries.end(); }
    [[nodiscard]] Position After(std::string_view hostName) const;
    [[nodiscard]] std::size_t Size() const { return Entries.size(); }
    [[nodiscard]] std::uint64_t Version() const { return Changes; }

    // New entries in host name order, without their DOS names: the book names them. Entries
    // already present are left as they are.
    void Add(std::vector<DirEntry> entries, AliasBook& book);
    void Remove(std::string_view hostName);

private:
    // The entries' nodes come from a pool of the view's own: a directory read allocates them
    // by the thousand and a view dropped gives them back at once.
    NodePool Pool;
    EntrySet Entries{&Pool};
    std::uint64_t Changes = 0;
    // The indexes by name are made when a name is first looked up or a change needs them: a
    // directory only listed (a search passing through) never needs them.
    // The index by folded host name is made apart: it is only asked when the other two
    // lookups failed.
    void Index() const;
    void IndexFolded() const;
    void IndexEntry(const DirEntry& e) const;
    mutable bool Indexed = false;
    mutable bool FoldedIndexed = false;
    mutable std::unordered_map<std::string, const DirEntry*> ByDos;
    // By a hash of the host name's code page 866 form, case folded; names the page cannot
    // show exactly can only be typed by their DOS names.
    mutable std::unordered_multimap<std::size_t, const DirEntry*> ByFolded;
};

} // namespace dos
