#include "terminal/Cp866.h"

#include "common/Cp866Table.h"

#include <array>
#include <cstddef>

namespace term {

namespace {

// The DOS font's glyphs for 0x00..0x1F and 0x7F.
constexpr std::array<char32_t, 32> LowGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};

// Look-alikes for 0xB0..0xDF: shades as #, corners and crossings as +, lines as | and -.
constexpr char BoxAscii[] = "###|++++++|+++++"
                            "++++-++++++++=++"
                            "+++++++++++#####";
static_assert(sizeof(BoxAscii) == 48 + 1);

} // namespace

char32_t Cp866ToUnicode(std::uint8_t byte) {
    if (byte < 0x20) return LowGlyphs[byte];
    if (byte == 0x7F) return U'\u2302';
    if (byte < 0x80) return byte;
    return Cp866HighHalf[byte - 0x80u];
}

int UnicodeToCp866(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    if (ch < 0x80) return -1;
    // A direct range for the letters; the rest of the upper half is rare enough to search.
    if (ch >= 0x0410 && ch <= 0x043F) return static_cast<int>(ch - 0x0410 + 0x80);
    if (ch >= 0x0440 && ch <= 0x044F) return static_cast<int>(ch - 0x0440 + 0xE0);
    for (int i = 0; i < 128; ++i)
        if (Cp866HighHalf[static_cast<std::size_t>(i)] == ch) return 0x80 + i;
    return -1;
}

char Cp866ToAscii(std::uint8_t byte) {
    if (byte >= 0x20 && byte < 0x7F) return static_cast<char>(byte);
    if (byte >= 0xB0 && byte <= 0xDF) return BoxAscii[byte - 0xB0];
    switch (byte) {
    case 0x00: return ' ';
    case 0x10: return '>';
    case 0x11: return '<';
    case 0x18: return '^';
    case 0x19: return 'v';
    case 0x1A: return '>';
    case 0x1B: return '<';
    case 0x1E: return '^';
    case 0x1F: return 'v';
    case 0x07: return '*';
    case 0xF9:
    case 0xFA: return '.';
    case 0xFB: return 'v';
    case 0xFE: return '#';
    case 0xFF: return ' ';
    case 0xF8: return 'o';
    case 0xFC: return 'N';
    }
    if (byte >= 0x80) {
        // Cyrillic letters have no ASCII form; keep something of the right width.
        return '?';
    }
    return '.';
}

} // namespace term
