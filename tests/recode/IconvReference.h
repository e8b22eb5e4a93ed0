#pragma once
// The system's iconv (glibc's C interface) as the independent reference for the code pages.

#include <cerrno>
#include <cstdint>
#include <iconv.h>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The iconv names of the codes of the shipped CODES.RUX, by code number (1 the pivot code),
/// and of UTF-8 after them.
inline const std::vector<const char*>& IconvNames() {
    static const std::vector<const char*> names = {"",           "CP866",       "CP1251", "KOI8-R",
                                                   "ISO-8859-5", "MACCYRILLIC", "KOI8-U", "CP855",
                                                   "CP1125",     "UTF-8"};
    return names;
}

/// `bytes` from one code page to another; nullopt when iconv lacks either or a character has
/// no counterpart.
inline std::optional<std::string> IconvConvert(std::string_view bytes, const char* from,
                                               const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string in(bytes);
    std::string out(in.size() * 4 + 16, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

/// The characters of the bytes 128..255 of a code page, 0 for a byte it leaves undefined;
/// empty when iconv lacks the code page.
inline std::vector<char32_t> IconvUpperHalf(const char* codePage) {
    if (!IconvConvert("", codePage, "UTF-32LE")) return {};
    std::vector<char32_t> result;
    for (int b = 128; b < 256; ++b) {
        const std::optional<std::string> c =
            IconvConvert(std::string(1, static_cast<char>(b)), codePage, "UTF-32LE");
        char32_t value = 0;
        if (c && c->size() == 4) {
            for (int k = 3; k >= 0; --k)
                value = value << 8 | static_cast<std::uint8_t>((*c)[static_cast<std::size_t>(k)]);
        }
        result.push_back(value);
    }
    return result;
}
