#pragma once
// The Cyrillic codes as the system's iconv defines them, numbered as in the shipped
// CODES.RUX with UTF-8 after them: the detection's candidates in tests and benchmarks.

#include "recode/DetectCode.h"
#include "recode/IconvReference.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <vector>

struct IconvCode {
    std::uint8_t Code;
    const char* Name;
};

inline constexpr std::uint8_t IconvUtf8Code = 9;

/// The pivot code, the seven codes of CODES.RUX, then UTF-8.
inline const std::vector<IconvCode>& IconvCodes() {
    static const std::vector<IconvCode> codes = [] {
        std::vector<IconvCode> c;
        for (std::size_t code = 1; code < IconvNames().size(); ++code)
            c.push_back({static_cast<std::uint8_t>(code), IconvNames()[code]});
        return c;
    }();
    return codes;
}

inline const char* IconvName(std::uint8_t code) {
    return code >= 1 && code < IconvNames().size() ? IconvNames()[code] : "?";
}

/// Every code of IconvCodes as a detection candidate.
inline const DetectCodeList& IconvCodeList() {
    static const DetectCodeList list = [] {
        DetectCodeList l;
        for (const IconvCode& c : IconvCodes()) {
            if (c.Code == IconvUtf8Code) {
                l.Utf8 = c.Code;
                continue;
            }
            CodeUpperHalf candidate{c.Code, {}};
            const std::vector<char32_t> upper = IconvUpperHalf(c.Name);
            std::copy(upper.begin(), upper.end(), candidate.Upper.begin());
            l.EightBit.push_back(candidate);
        }
        return l;
    }();
    return list;
}

inline std::span<const std::uint8_t> Bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}
