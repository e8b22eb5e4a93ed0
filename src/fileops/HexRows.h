#pragma once
/// The rows of the hex viewer: offset, sixteen bytes in hexadecimal, a vertical line and the
/// bytes as characters.
///
///   0000: 48 65 6C 6C 6F 2C 20 77 6F 72 6C 64 21 0D 0A 00 │Hello, world!...

#include <cstddef>
#include <cstdint>
#include <string>

/// Every row text has this many characters, so the characters of all sixteen bytes show.
inline constexpr int HexRowWidth = 71;
/// The most bytes the viewer holds.
inline constexpr std::size_t HexMaxBytes = 65534;

/// Rows needed for that many bytes: sixteen to a row, a shorter last row.
[[nodiscard]] std::uint16_t HexLineCount(std::size_t bufSize);

/// The text of a row (counted from 0). Rows past the data hold only the vertical line.
[[nodiscard]] std::string HexRowText(const std::uint8_t* buffer, std::size_t bufSize, int row);
