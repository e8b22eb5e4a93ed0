/*
 * Converts between characters and key codes by arithmetic on the scan code in the high byte.
 * GetAltCode and GetAltChar are inverses over the same letter table and digit range, so a change
 * to one needs the same change in the other. CtrlToArrow looks only at the low byte once a few
 * keys are excluded, and HotKey reads the marked letter of a caption.
 */
#include "tv/KeyCodes.h"

#include "dos/Cp866.h"

#include <string_view>

namespace {

// The letters of the keyboard rows, by scan code from 0x10.
constexpr char AltLetterBytes[] = "QWERTYUIOP\0\0\0\0ASDFGHJKL\0\0\0\0\0ZXCVBNM";
// The explicit length keeps the zero bytes, which fill scan codes without a letter; a view made
// from the bare array would end after P.
constexpr std::string_view AltLetters{AltLetterBytes, sizeof(AltLetterBytes) - 1};

} // namespace

std::uint16_t GetAltCode(char c) {
    const char u = dos::UpperAscii(c);
    // Zero must be turned away here, or the search would find a filler byte and answer 0x1A00.
    if (u == 0) return 0;
    if (u >= '1' && u <= '9') return static_cast<std::uint16_t>((0x78 + (u - '1')) << 8);
    if (u == '0') return kbAlt0;
    const std::size_t pos = AltLetters.find(u);
    if (pos == std::string_view::npos) return 0;
    // The position is the distance from scan code 0x10: A is at 14, giving 0x1E00, which is
    // kbAltA.
    return static_cast<std::uint16_t>((0x10 + pos) << 8);
}

char GetAltChar(std::uint16_t keyCode) {
    // An Alt code has a zero low byte; anything else carries a character of its own.
    if ((keyCode & 0xFF) != 0) return 0;
    const int scan = keyCode >> 8;
    if (scan >= 0x78 && scan <= 0x80) return static_cast<char>('1' + (scan - 0x78));
    if (scan == 0x81) return '0';
    const int pos = scan - 0x10;
    if (pos < 0 || pos >= static_cast<int>(AltLetters.size())) return 0;
    // A scan code that falls on a filler, such as 0x1B, yields the filler's zero, the same answer
    // as out of range.
    return AltLetters[static_cast<std::size_t>(pos)];
}

std::uint16_t CtrlToArrow(std::uint16_t keyCode) {
    struct Pair {
        std::uint8_t Ctrl;
        std::uint16_t Key;
    };
    static constexpr Pair Map[] = {{0x13, kbLeft}, {0x04, kbRight}, {0x05, kbUp},  {0x18, kbDown},
                                   {0x01, kbHome}, {0x06, kbEnd},   {0x07, kbDel}, {0x16, kbIns},
                                   {0x12, kbPgUp}, {0x03, kbPgDn},  {0x08, kbBack}};
    const std::uint8_t c = static_cast<std::uint8_t>(keyCode & 0xFF);
    // Only a plain control character, not a key that happens to carry one (Enter, Back, Tab).
    if (keyCode == kbBack || keyCode == kbTab || keyCode == kbEnter || keyCode == kbCtrlEnter)
        return keyCode;
    // The scan code is ignored: 0x1F13 has low byte 0x13 and becomes kbLeft. Keys with a zero low
    // byte, such as kbF1, match no pair and come back unchanged.
    for (const Pair& p : Map)
        if (p.Ctrl == c) return p.Key;
    return keyCode;
}

char HotKey(const std::string& text) {
    const std::size_t p = text.find('~');
    // A tilde at the very end has no character after it and counts as no hot key.
    if (p == std::string::npos || p + 1 >= text.size()) return 0;
    return dos::UpperAscii(text[p + 1]);
}
