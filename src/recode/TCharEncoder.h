#pragma once
/// The byte of a code for a Unicode character: the code's own byte for a character it has,
/// else the first look-alike it has, else "?".

#include "recode/UnicodeMaps.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class TCharEncoder {
public:
    struct TResult {
        std::uint8_t Byte;
        /// The code lacks the character: Byte is a look-alike or "?".
        bool Lost;
    };

    explicit TCharEncoder(const UnicodeMap& map);

    /// A character below 128 is its own byte; 0 stands for no character and gives a lost "?".
    [[nodiscard]] TResult Encode(char32_t c) const;
    /// Every character above 127 for which Encode gives more than a lost "?": those of the map
    /// and those with look-alikes.
    [[nodiscard]] std::vector<char32_t> KnownCharacters() const;

private:
    [[nodiscard]] std::optional<std::uint8_t> Find(char32_t c) const;

    std::vector<std::pair<char32_t, std::uint8_t>> Bytes; // sorted by character
};
