#pragma once
// The aliases given in one directory during the run. An entry that comes back under the same
// host name gets its alias again, and an alias once given is never given to another entry, so
// that a name the user saw never comes to mean another file.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace dos {

class AliasBook {
public:
    // Whether a DOS name, case folded, is held by an entry of the directory.
    using TakenTest = std::function<bool(const std::string& folded)>;

    // The alias given before to the entry of that key (AliasKey), if any.
    [[nodiscard]] const std::string* Given(const std::string& key) const;
    // A new alias for the entry of that key whose code page 866 form is `form`: the stem, "~"
    // and the lowest number of that stem and extension not given before and not taken.
    std::string Give(const std::string& key, std::string_view form, const TakenTest& taken);
    [[nodiscard]] std::size_t Size() const { return ByKey.size(); }

private:
    std::unordered_map<std::string, std::string> ByKey;
    std::unordered_set<std::string> Reserved; // every alias given, case folded
    // The next number to try for each stem and extension: numbers are never given twice, so a
    // directory of many similar long names stays linear.
    std::unordered_map<std::string, unsigned> NextNumber;
};

} // namespace dos
