/*
 * Formats text in the manner of printf from an array of TFormatParam instead of C varargs, so a
 * format that asks for too many parameters gets default ones. One pass copies plain characters and
 * parses each % field into flags, width, precision and conversion. The conversion makes the bare
 * text in field, with a minus sign kept apart in negative, and the end of the loop pads it. The
 * other two overloads only pass on their pointer and count.
 */
#include "tv/FormatStr.h"

#include <algorithm>
#include <cstdint>

namespace {

// No field is wider than a screen line could ever hold; a damaged format cannot ask for more.
constexpr std::size_t MaxWidth = 255;

// Digits come out lowest first and are put in front; the do loop runs once even for 0, which gives
// "0".
std::string Digits(unsigned long long v, unsigned base, bool upper) {
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    do {
        s.insert(s.begin(), set[v % base]);
        v /= base;
    } while (v != 0);
    return s;
}

} // namespace

std::string FormatStr(std::string_view format, const TFormatParam* params, std::size_t count) {
    std::string out;
    std::size_t next = 0;
    auto take = [&]() -> TFormatParam {
        // A parameter past the end reads as a default TFormatParam, never as memory beyond the
        // array.
        return next < count && params != nullptr ? params[next++] : (++next, TFormatParam());
    };
    for (std::size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // start keeps the position of the %, so an unfinished or unknown field can be copied out
        // unchanged.
        std::size_t start = i++;
        bool left = false;
        bool zero = false;
        for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) {
            if (format[i] == '-')
                left = true;
            else
                zero = true;
        }
        std::size_t width = 0;
        // The cap is applied at each digit, so the sum cannot overflow: 300 goes 3, 30, then 255.
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
            width = std::min(MaxWidth, width * 10 + static_cast<std::size_t>(format[i] - '0'));
        bool hasPrecision = false;
        std::size_t precision = 0;
        if (i < format.size() && format[i] == '.') {
            hasPrecision = true;
            for (++i; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
                precision =
                    std::min(MaxWidth, precision * 10 + static_cast<std::size_t>(format[i] - '0'));
        }
        while (i < format.size() && (format[i] == 'l' || format[i] == 'h'))
            ++i;
        if (i >= format.size()) {
            // A lone % at the end stands for itself.
            out.append(format.substr(start));
            break;
        }
        std::string field;
        bool numeric = true;
        bool negative = false;
        switch (format[i]) {
        // This continue goes on with the outer for loop, so %% takes no parameter and gets no
        // padding.
        case '%': out += '%'; continue;
        case 'd':
        case 'i': {
            long v = take().Number;
            negative = v < 0;
            // Subtracting in unsigned arithmetic gives the right magnitude even for the lowest
            // long, whose negation would overflow.
            unsigned long long mag = negative ? 0ULL - static_cast<unsigned long long>(v)
                                              : static_cast<unsigned long long>(v);
            field = Digits(mag, 10, false);
            break;
        }
        // The cast keeps the low 32 bits, so -1 prints as 4294967295.
        case 'u': field = Digits(static_cast<std::uint32_t>(take().Number), 10, false); break;
        case 'x':
        case 'X':
            // Offsets and codes are shown as the 32-bit values they are.
            field = Digits(static_cast<std::uint32_t>(take().Number), 16, format[i] == 'X');
            break;
        case 'c':
            numeric = false;
            field = std::string(1, static_cast<char>(take().Number));
            break;
        case 's': {
            numeric = false;
            const char* t = take().Text;
            field = t != nullptr ? t : "";
            // Precision cuts only %s: "%.3s" with "abcdef" gives "abc".
            if (hasPrecision && field.size() > precision) field.resize(precision);
            break;
        }
        default:
            // Not a conversion this formatter knows: copy it as it stands.
            out.append(format.substr(start, i - start + 1));
            continue;
        }
        // The sign counts towards the width: "%05d" with -42 has len 3 and pad 2, giving "-0042".
        // With both flags set, left wins over zero.
        std::size_t len = field.size() + (negative ? 1 : 0);
        std::size_t pad = width > len ? width - len : 0;
        if (left) {
            if (negative) out += '-';
            out += field;
            out.append(pad, ' ');
        } else if (zero && numeric) {
            if (negative) out += '-';
            out.append(pad, '0');
            out += field;
        } else {
            out.append(pad, ' ');
            if (negative) out += '-';
            out += field;
        }
    }
    return out;
}

std::string FormatStr(std::string_view format, std::initializer_list<TFormatParam> params) {
    return FormatStr(format, params.begin(), params.size());
}

// An empty vector may give a null pointer here, which take allows for.
std::string FormatStr(std::string_view format, const std::vector<TFormatParam>& params) {
    return FormatStr(format, params.data(), params.size());
}
