#pragma once
/// The rules of DOS names: 8.3 validity, aliases for the other host names, the host name a new
/// entry gets, and wildcard matching.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class AliasBook;

struct HostName {
    std::string Name;
    /// A regular file with execute permission: without an extension it shows as NAME.EXE.
    bool Program = false;
};

/// A name of one to eight characters, optionally a dot and one to three, none of them
/// forbidden in DOS names. The text is code page 866.
[[nodiscard]] bool IsValid83(std::string_view name);
/// The key under which a directory's aliases remember their entry.
[[nodiscard]] std::string AliasKey(const HostName& entry);
/// The parts of an alias made from a name's code page 866 form: up to six valid characters of
/// the name and up to three of its last extension.
void AliasParts(std::string_view form, std::string& stem, std::string& tail);

/// The DOS names of entries new to a directory, given in host name order: an alias the book
/// gave the same host name before, else the name's own 8.3 form, else a new alias from the
/// book. A name is only given when `taken` says no entry already in the directory holds it
/// (nor an earlier one of the batch). The result is parallel to the input; `isAlias`, when
/// given, receives which of them are aliases.
[[nodiscard]] std::vector<std::string>
AssignDosNames(const std::vector<HostName>& entries, AliasBook& book,
               const std::function<bool(const std::string&)>& taken,
               std::vector<bool>* isAlias = nullptr);
/// The DOS names of a directory read for the first time.
[[nodiscard]] std::vector<std::string> AssignDosNames(const std::vector<HostName>& entries);
/// The host name a new entry named `given` (code page 866) is created with: lower-cased when
/// the text has no lower-case letter, then turned into UTF-8.
[[nodiscard]] std::string CreationHostName(std::string_view given);
/// A lower-case letter, Latin or Cyrillic, in code page 866 text.
[[nodiscard]] bool HasLowerCase(std::string_view given);
[[nodiscard]] bool HasWildcards(std::string_view text);
/// DOS wildcard matching of a name against a pattern ("*.TXT", "A?C.*"), case ignored.
[[nodiscard]] bool WildMatch(std::string_view pattern, std::string_view dosName);
/// A pattern in the eleven places DOS matches, for matching many names.
using WildPattern = std::array<char, 11>;
[[nodiscard]] WildPattern ExpandWildPattern(std::string_view pattern);
[[nodiscard]] bool WildMatch(const WildPattern& pattern, std::string_view dosName);

} // namespace dos
