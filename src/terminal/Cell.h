#pragma once
/// One cell of the text screen.

#include <cstdint>

namespace term {

/// One cell of the text screen, as the DOS text screen held it.
struct Cell {
    std::uint8_t Ch = ' ';    ///< code page 866 byte
    std::uint8_t Attr = 0x07; ///< low nibble foreground, high nibble background
    bool operator==(const Cell&) const = default;
};

} // namespace term
