#include "terminal/Cp866.h"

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

// 0x80..0xFF.
constexpr std::array<char32_t, 128> HighGlyphs = {
    // 0x80 А..П, 0x90 Р..Я
    U'\u0410', U'\u0411', U'\u0412', U'\u0413', U'\u0414', U'\u0415', U'\u0416', U'\u0417',
    U'\u0418', U'\u0419', U'\u041A', U'\u041B', U'\u041C', U'\u041D', U'\u041E', U'\u041F',
    U'\u0420', U'\u0421', U'\u0422', U'\u0423', U'\u0424', U'\u0425', U'\u0426', U'\u0427',
    U'\u0428', U'\u0429', U'\u042A', U'\u042B', U'\u042C', U'\u042D', U'\u042E', U'\u042F',
    // 0xA0 а..п
    U'\u0430', U'\u0431', U'\u0432', U'\u0433', U'\u0434', U'\u0435', U'\u0436', U'\u0437',
    U'\u0438', U'\u0439', U'\u043A', U'\u043B', U'\u043C', U'\u043D', U'\u043E', U'\u043F',
    // 0xB0 shades and box drawing
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 0xE0 р..я
    U'\u0440', U'\u0441', U'\u0442', U'\u0443', U'\u0444', U'\u0445', U'\u0446', U'\u0447',
    U'\u0448', U'\u0449', U'\u044A', U'\u044B', U'\u044C', U'\u044D', U'\u044E', U'\u044F',
    // 0xF0
    U'\u0401', U'\u0451', U'\u0404', U'\u0454', U'\u0407', U'\u0457', U'\u040E', U'\u045E',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u2116', U'\u00A4', U'\u25A0', U'\u00A0'};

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
    return HighGlyphs[byte - 0x80u];
}

int UnicodeToCp866(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<int>(ch);
    if (ch < 0x80) return -1;
    // A direct range for the letters; the rest of the upper half is rare enough to search.
    if (ch >= 0x0410 && ch <= 0x043F) return static_cast<int>(ch - 0x0410 + 0x80);
    if (ch >= 0x0440 && ch <= 0x044F) return static_cast<int>(ch - 0x0440 + 0xE0);
    for (int i = 0; i < 128; ++i)
        if (HighGlyphs[static_cast<std::size_t>(i)] == ch) return 0x80 + i;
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
