#pragma once
// The Cyrillic codes as the system's iconv defines them, numbered as in the shipped
// CODES.RUX, with UTF-8 after them: the detection's candidates in tests and benchmarks.

#include "recode/DetectCode.h"

#include <iconv.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct IconvCode {
    std::uint8_t Code;
    const char* Name;
};

inline constexpr std::uint8_t IconvUtf8Code = 9;

/// The pivot code, the seven codes of CODES.RUX, then UTF-8.
inline const std::vector<IconvCode>& IconvCodes() {
    static const std::vector<IconvCode> codes = {
        {1, "CP866"},  {2, "CP1251"}, {3, "KOI8-R"}, {4, "ISO-8859-5"},        {5, "MAC-CYRILLIC"},
        {6, "KOI8-U"}, {7, "CP855"},  {8, "CP1125"}, {IconvUtf8Code, "UTF-8"},
    };
    return codes;
}

inline const char* IconvName(std::uint8_t code) {
    for (const IconvCode& c : IconvCodes()) {
        if (c.Code == code) return c.Name;
    }
    return "?";
}

/// The bytes converted by iconv; nullopt when a character cannot be converted or a byte
/// sequence is invalid.
inline std::optional<std::string> IconvConvert(const char* from, const char* to,
                                               std::string_view bytes) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* o = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
    const bool flushed = iconv(cd, nullptr, nullptr, &o, &outLeft) != static_cast<std::size_t>(-1);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1) || inLeft != 0 || !flushed) return std::nullopt;
    out.resize(out.size() - outLeft);
    return out;
}

/// Unicode of the bytes 128..255 of an 8-bit code, by iconv.
inline UpperHalfMap IconvUpperHalf(const char* name) {
    UpperHalfMap map{};
    for (int b = 128; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::optional<std::string> utf32 = IconvConvert(name, "UTF-32LE", byte);
        if (utf32 && utf32->size() == 4) {
            const auto* u = reinterpret_cast<const unsigned char*>(utf32->data());
            map[static_cast<std::size_t>(b - 128)] =
                u[0] | u[1] << 8 | u[2] << 16 | static_cast<char32_t>(u[3]) << 24;
        }
    }
    return map;
}

/// Every code of IconvCodes as a detection candidate.
inline const DetectCodeList& IconvCodeList() {
    static const DetectCodeList list = [] {
        DetectCodeList l;
        for (const IconvCode& c : IconvCodes()) {
            if (c.Code == IconvUtf8Code)
                l.Utf8 = c.Code;
            else
                l.EightBit.push_back({c.Code, IconvUpperHalf(c.Name)});
        }
        return l;
    }();
    return list;
}

inline std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
