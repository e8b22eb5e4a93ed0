#pragma once
/// The Unicode characters of the codes, from UNICODE.RUX beside the code tables: a map of the
/// bytes 128..255 for each code that has one, and the look-alikes that stand for a character
/// another code lacks. A code without a map converts through its tables alone.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The characters of the bytes 128..255, index b - 128; 0 for a byte without a character.
using UnicodeMap = std::array<char32_t, 128>;

/// What a UNICODE.RUX text holds. A damaged code map or look-alike line is left out and
/// noted; the rest of the file still counts.
struct TUnicodeMapsFile {
    /// Code name as written after "code", and its map; the first map of a name counts.
    std::vector<std::pair<std::string, UnicodeMap>> Maps;
    /// Character and its stand-ins in order, sorted by character.
    std::vector<std::pair<char32_t, std::vector<char32_t>>> LookAlikes;
    /// One line for each part that was left out, such as "line 12: a row has 15 characters".
    std::vector<std::string> Problems;
};

[[nodiscard]] TUnicodeMapsFile ParseUnicodeMaps(std::string_view text);
/// Reads DataDir + "UNICODE.RUX" and gives each code of CodeNames the map of its name
/// (letters a to z of either case alike). Without the file no code has a map.
void LoadUnicodeMaps();

/// The map of a code 1..CodeCount, or nullptr.
[[nodiscard]] const UnicodeMap* UnicodeMapOf(std::uint8_t code);
/// The stand-ins of a character, tried in order; empty when it has none.
[[nodiscard]] std::span<const char32_t> LookAlikesOf(char32_t c);
/// Every character that has stand-ins, in order.
[[nodiscard]] std::vector<char32_t> CharactersWithLookAlikes();
/// What LoadUnicodeMaps left out or missed, for the usage text.
[[nodiscard]] const std::vector<std::string>& UnicodeMapsProblems();
