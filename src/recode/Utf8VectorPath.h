#pragma once
/// The vector paths of the common case of UTF-8 conversions: text of ASCII and of the
/// characters U+0400..U+047F (UTF-8 forms D0 80 to D1 BF), where the Cyrillic letters are. The
/// caller converts what they leave character by character and calls them again.

#include "recode/CodeTables.h"
#include "recode/TranslateBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct TUtf8EncodeRows {
    /// For each upper-half byte whose character is U+0400 + k (and not lost), k; 0xFF for the
    /// others, which the vector path leaves to the caller.
    ByteLookup Offset;
};

struct TUtf8DecodeRows {
    /// Entry 128 + k: the target byte of U+0400 + k.
    ByteLookup Cyrillic;
    /// Bit k % 8 of byte k / 8: U+0400 + k is lost.
    std::array<std::uint8_t, 16> Lost;
};

/// Converts from the start of `in` while it can; gives the number of input bytes taken and
/// moves `out` past what it wrote (nothing it takes is lost). It may write up to 16 bytes beyond
/// the end of what it gives. 0 when the machine lacks the vector instructions.
std::size_t EncodeUtf8Vector(const TUtf8EncodeRows& rows, const std::uint8_t* in, std::size_t count,
                             std::uint8_t*& out);
/// The same from UTF-8, adding the lost characters to `lost`; `in` starts at a character. It
/// stops before a character cut by the end of `in` and leaves the last 32 bytes to the caller.
std::size_t DecodeUtf8Vector(const TUtf8DecodeRows& rows, const std::uint8_t* in, std::size_t count,
                             std::uint8_t*& out, std::uint64_t& lost);
