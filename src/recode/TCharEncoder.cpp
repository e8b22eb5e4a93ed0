/*
 * Turns a code's map round into a list of characters with their bytes, sorted and without
 * duplicates, which Find searches by halves. Encode and KnownCharacters both rest on that order
 * and add the look-alikes to it.
 */
#include "recode/TCharEncoder.h"

#include <algorithm>

TCharEncoder::TCharEncoder(const UnicodeMap& map) {
    for (std::size_t k = 0; k < map.size(); ++k) {
        if (map[k] != 0) Bytes.emplace_back(map[k], static_cast<std::uint8_t>(128 + k));
    }
    // A map that gives one character to two bytes keeps the first byte.
    std::stable_sort(Bytes.begin(), Bytes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Bytes.erase(std::unique(Bytes.begin(), Bytes.end(),
                            [](const auto& a, const auto& b) { return a.first == b.first; }),
                Bytes.end());
}

std::optional<std::uint8_t> TCharEncoder::Find(char32_t c) const {
    const auto at = std::lower_bound(Bytes.begin(), Bytes.end(), c,
                                     [](const auto& entry, char32_t v) { return entry.first < v; });
    if (at == Bytes.end() || at->first != c) return std::nullopt;
    return at->second;
}

TCharEncoder::TResult TCharEncoder::Encode(char32_t c) const {
    if (c != 0 && c < 128) return {static_cast<std::uint8_t>(c), false};
    // Maps hold 0 for a byte without a character, so it becomes a lost "?" and not a byte 0.
    if (c == 0) return {'?', true};
    if (const auto byte = Find(c)) return {*byte, false};
    for (char32_t choice : LookAlikesOf(c)) {
        // Characters below 128 are not in Bytes, so Find would miss them.
        if (choice < 128) return {static_cast<std::uint8_t>(choice), true};
        if (const auto byte = Find(choice)) return {*byte, true};
    }
    return {'?', true};
}

std::vector<char32_t> TCharEncoder::KnownCharacters() const {
    std::vector<char32_t> known;
    for (const auto& [c, byte] : Bytes)
        known.push_back(c);
    for (char32_t c : CharactersWithLookAlikes())
        known.push_back(c);
    std::sort(known.begin(), known.end());
    // A character of the map may have look-alikes too; sorting brings its two entries together and
    // one goes.
    known.erase(std::unique(known.begin(), known.end()), known.end());
    return known;
}
