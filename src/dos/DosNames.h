#pragma once
/// The rules of DOS names: 8.3 validity, aliases for the other host names, the host name a new
/// entry gets, and wildcard matching.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dos {

struct HostName {
    std::string Name;
    /// A regular file with execute permission: without an extension it shows as NAME.EXE.
    bool Program = false;
};

/// A name of one to eight characters, optionally a dot and one to three, none of them
/// forbidden in DOS names. The text is code page 866.
[[nodiscard]] bool IsValid83(std::string_view name);
/// Aliases given before, by AliasKey of their entry: an entry that is still there keeps its
/// alias, so that deleting or adding a file never moves another file's alias.
using AliasMemory = std::unordered_map<std::string, std::string>;
[[nodiscard]] std::string AliasKey(const HostName& entry);

/// The DOS names of one directory's entries, given in host name order; the result is
/// parallel to the input and unique when letter case is ignored. `isAlias`, when given,
/// receives which of them are aliases.
[[nodiscard]] std::vector<std::string> AssignDosNames(const std::vector<HostName>& entries,
                                                      const AliasMemory* kept = nullptr,
                                                      std::vector<bool>* isAlias = nullptr);
/// The host name a new entry named `given` is created with: lower-cased when the text has no
/// lower-case letter, code page 866 text turned into UTF-8.
[[nodiscard]] std::string CreationHostName(std::string_view given);
/// A lower-case letter in text that is UTF-8 or code page 866, as the creation rule sees it.
[[nodiscard]] bool HasLowerCase(std::string_view given);
[[nodiscard]] bool HasWildcards(std::string_view text);
/// DOS wildcard matching of a name against a pattern ("*.TXT", "A?C.*"), case ignored.
[[nodiscard]] bool WildMatch(std::string_view pattern, std::string_view dosName);

} // namespace dos
