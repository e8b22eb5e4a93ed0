#pragma once
// One host directory as the DOS view sees it: host names in order with their DOS names.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

struct DirEntry {
    std::string HostName;
    std::string DosName;
    bool Program = false;
};

// One directory listed once; never changed after it is made, so searches may hold it.
class DirView {
public:
    // Host name order.
    std::vector<DirEntry> Entries;
    // False when the directory could not be listed; lookups then try the exact host name only.
    bool Listed = false;

    // The entry a DOS path component names: exact host name, DOS name ignoring case, host name
    // ignoring case.
    [[nodiscard]] const DirEntry* Find(std::string_view component) const;
    [[nodiscard]] const DirEntry* FindHost(std::string_view hostName) const;
    [[nodiscard]] const DirEntry* FindDos(std::string_view dosName) const;
    void Index();

private:
    std::unordered_map<std::string_view, std::size_t> ByHost;
    std::unordered_map<std::string, std::size_t> ByDos;
    std::unordered_map<std::string, std::size_t> ByHostLower;
};

} // namespace dos
