// The names of one host directory (UTF-8, separated by "/" in the input, as a directory
// listing could give them) and the DOS names the system shows for them.

#include "FuzzSupport.h"
#include "dos/AliasBook.h"
#include "dos/Cp866.h"
#include "dos/DosNames.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

// Splits the text at each "/" and keeps the first of equal names, so "b//a/b" gives a and b,
// sorted: the empty piece and the second b are dropped.
std::vector<dos::HostName> Entries(std::string_view text) {
    std::vector<dos::HostName> entries;
    std::unordered_set<std::string> seen;
    std::size_t start = 0;
    // The last piece sets start to size + 1, which ends the loop; start equal to size is still
    // valid for find and substr and gives an empty name.
    while (start <= text.size()) {
        std::size_t end = text.find('/', start);
        if (end == std::string_view::npos) end = text.size();
        std::string name(text.substr(start, end - start));
        start = end + 1;
        // A directory holds each name once, never "." or "..", and no NUL inside one.
        if (name.empty() || name == "." || name == ".." || name.find('\0') != std::string::npos)
            continue;
        // The low bit of the first byte sets the flag, so the input chooses it and equal names
        // agree: "a" (0x61) gives true, "b" (0x62) false.
        const bool program = (static_cast<unsigned char>(name[0]) & 1) != 0;
        if (!seen.insert(name).second) continue;
        entries.push_back({name, program});
    }
    std::sort(entries.begin(), entries.end(),
              [](const dos::HostName& a, const dos::HostName& b) { return a.Name < b.Name; });
    return entries;
}

// Runs on both the full and the shortened list; the DOS names are checked against each other and
// by a round trip, not against the host names they stand for.
void CheckNames(const std::vector<dos::HostName>& entries, const std::vector<std::string>& names) {
    fuzz::Check(names.size() == entries.size(), "one DOS name per host entry");
    std::unordered_set<std::string> folded;
    for (const std::string& name : names) {
        fuzz::Check(dos::IsValid83(name), "every DOS name is a valid 8.3 name");
        fuzz::Check(folded.insert(dos::FoldCase(name)).second,
                    "DOS names are unique when case is ignored");
        fuzz::Check(dos::WildMatch(name, name), "a name matches itself");
        const std::string host = dos::CreationHostName(name);
        std::string back;
        fuzz::Check(dos::Utf8ToCp866(host, back), "a created host name is UTF-8 of the page");
        fuzz::Check(dos::FoldCase(back) == dos::FoldCase(name),
                    "a created host name is the DOS name in another case");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<dos::HostName> entries = Entries(text);
    std::vector<bool> isAlias;
    // Both calls below share this book, which carries the aliases of the first call into the
    // second.
    dos::AliasBook book;
    const auto nothingTaken = [](const std::string&) { return false; };
    const std::vector<std::string> names =
        dos::AssignDosNames(entries, book, nothingTaken, &isAlias);
    CheckNames(entries, names);

    // Aliases given before stay with their entries when the first entry goes.
    if (entries.empty()) return 0;
    const std::vector<dos::HostName> rest(entries.begin() + 1, entries.end());
    const std::vector<std::string> later = dos::AssignDosNames(rest, book, nothingTaken);
    CheckNames(rest, later);
    // rest[i] is entries[i + 1], so the earlier name and its alias flag sit one place further on;
    // names that are not aliases may change.
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (isAlias[i + 1]) fuzz::Check(later[i] == names[i + 1], "an alias never moves");
    return 0;
}
