/*
 * Converts text between UTF-8 and code page 866 and changes letter case. Bytes below 0x80 are the
 * same in both encodings; the upper half goes through the table Cp866HighHalf, read directly
 * towards UTF-8 and through an inverted map the other way. The Cp866 case functions and FoldCase
 * rely on where the page places its letters, while the Ascii ones leave the upper half alone.
 */
#include "dos/Cp866.h"

#include "common/Cp866Table.h"

#include <cstdint>
#include <unordered_map>

namespace dos {

namespace {

// The map is built at the first call and then shared; a local static is initialised once even when
// threads race for it.
const std::unordered_map<char32_t, unsigned char>& Reverse() {
    static const std::unordered_map<char32_t, unsigned char> map = [] {
        std::unordered_map<char32_t, unsigned char> m;
        for (std::size_t i = 0; i < Cp866HighHalf.size(); ++i)
            m.emplace(Cp866HighHalf[i], static_cast<unsigned char>(0x80 + i));
        return m;
    }();
    return map;
}

// Decodes one UTF-8 sequence at text[pos]; false for an invalid or overlong one.
bool DecodeOne(std::string_view text, std::size_t& pos, char32_t& cp) {
    const auto b0 = static_cast<unsigned char>(text[pos]);
    int extra = 0;
    char32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        ++pos;
        return true;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        cp = b0 & 0x1F;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        cp = b0 & 0x0F;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        cp = b0 & 0x07;
        min = 0x10000;
    } else {
        return false;
    }
    // The sequence's last byte is at pos + extra and must lie inside the text. On every failure
    // pos stays put, so the caller decides how far to skip.
    if (pos + extra >= text.size()) return false;
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(text[pos + i]);
        if ((b & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (b & 0x3F);
    }
    // min is the smallest value that needs this length: C0 80 decodes to 0, below 0x80, and is
    // refused. So are surrogates and values past the end of Unicode.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    pos += extra + 1;
    return true;
}

// Three bytes reach U+FFFF, enough for the characters of code page 866.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

bool Utf8ToCp866(std::string_view utf8, std::string& cp866) {
    cp866.clear();
    cp866.reserve(utf8.size());
    bool exact = true;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        // Only one byte is skipped, so decoding picks up again at the next valid start: E1 AE
        // followed by "a" gives "__a". A valid character the page lacks gives a single "_".
        if (!DecodeOne(utf8, pos, cp)) {
            cp866 += '_';
            exact = false;
            ++pos;
            continue;
        }
        if (cp < 0x80) {
            cp866 += static_cast<char>(cp);
            continue;
        }
        const auto& rev = Reverse();
        const auto it = rev.find(cp);
        if (it == rev.end()) {
            cp866 += '_';
            exact = false;
        } else {
            cp866 += static_cast<char>(it->second);
        }
    }
    return exact;
}

std::string Cp866ToUtf8(std::string_view cp866) {
    std::string out;
    out.reserve(cp866.size() * 2);
    for (const char ch : cp866) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
            AppendUtf8(out, Cp866HighHalf[c - 0x80]);
    }
    return out;
}

// Small Cyrillic letters lie in two separate runs, hence two distances to the capitals: 0xA1
// becomes 0x81, but 0xE1 becomes 0x91. From 0xF0 to 0xF7 capital and small alternate, the small
// one odd.
unsigned char Cp866Upper(unsigned char c) {
    if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
    if (c >= 0xA0 && c <= 0xAF) return static_cast<unsigned char>(c - 0x20);
    if (c >= 0xE0 && c <= 0xEF) return static_cast<unsigned char>(c - 0x50);
    if (c >= 0xF0 && c <= 0xF7 && (c & 1) != 0) return static_cast<unsigned char>(c - 1);
    return c;
}

unsigned char Cp866Lower(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
    if (c >= 0x80 && c <= 0x8F) return static_cast<unsigned char>(c + 0x20);
    if (c >= 0x90 && c <= 0x9F) return static_cast<unsigned char>(c + 0x50);
    if (c >= 0xF0 && c <= 0xF7 && (c & 1) == 0) return static_cast<unsigned char>(c + 1);
    return c;
}

// False for digits, signs and box-drawing bytes too, since they have no other case to turn into.
bool Cp866IsLower(unsigned char c) {
    return Cp866Upper(c) != c;
}

std::string FoldCase(std::string_view cp866) {
    std::string out(cp866);
    for (char& ch : out)
        ch = static_cast<char>(Cp866Upper(static_cast<unsigned char>(ch)));
    return out;
}

// Bytes from 0x80 up fall outside the range whether char is signed or not, so they pass unchanged.
char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        ch = UpperAscii(ch);
    return out;
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& ch : out)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 32);
    return out;
}

} // namespace dos
