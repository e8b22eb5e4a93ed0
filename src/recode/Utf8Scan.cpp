/*
 * Decodes, checks and writes UTF-8. IsUtf8Text steps over ASCII bytes itself and hands the other
 * positions to ReadUtf8, moving on by the Length it gets back; AppendUtf8 goes the other way, from
 * a character to bytes.
 */
#include "recode/Utf8Scan.h"

namespace detect {

Utf8Char ReadUtf8(std::span<const std::uint8_t> text, std::size_t at) {
    const std::uint8_t lead = text[at];
    if (lead < 0x80) return {lead, 1, true, false};
    std::size_t length = 0;
    char32_t c = 0;
    // The smallest value that needs this many bytes; anything below it is an overlong form.
    char32_t lowest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1Fu;
        lowest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0Fu;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
        lowest = 0x10000;
    } else {
        // Continuation bytes, C0, C1 and F5 to FF cannot start a sequence; the default result is
        // invalid with Length 1.
        return {};
    }
    std::size_t i = 1;
    for (; i < length && at + i < text.size(); ++i) {
        const std::uint8_t next = text[at + i];
        if ((next & 0xC0u) != 0x80) return {};
        c = c << 6 | (next & 0x3Fu);
        // Overlong forms, surrogates and values above U+10FFFF show in the second byte.
        if (i == 1) {
            // The value so far, with the bits still to come as zeros. E0 9F gives 7C0, below 800;
            // ED A0 gives D800; F4 90 gives 110000. Testing here makes such a start invalid, not
            // cut, even when the text ends after it.
            const char32_t partial = c << 6 * (length - 2);
            if (partial < lowest || (partial >= 0xD800 && partial <= 0xDFFF) || partial > 0x10FFFF)
                return {};
        }
    }
    // E2 82 at the end of the text gives Length 2, which takes the caller exactly to the end.
    if (i < length) return {0, text.size() - at, false, true};
    return {c, length, true, false};
}

bool IsUtf8Text(std::span<const std::uint8_t> text, CutEnd cutEnd) {
    bool high = false;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] < 0x80) {
            ++at;
            continue;
        }
        const Utf8Char c = ReadUtf8(text, at);
        if (!c.Valid && !(c.Cut && cutEnd == CutEnd::Allowed)) return false;
        // A permitted cut counts too: a text that is just D0 passes with CutEnd::Allowed.
        high = true;
        at += c.Length;
    }
    return high;
}

// The caller must pass a valid character, as c is not checked. U+0416 becomes D0 96.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace detect
