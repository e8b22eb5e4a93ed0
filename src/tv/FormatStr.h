#pragma once
/// The framework's text formatter: %d %ld %u %s %c %x %X with widths, "-" to justify left and
/// "0" to fill with zeros, "%%" for a percent sign. Parameters are taken in the order of the
/// format; a missing parameter reads as 0 or as empty text.

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

/// One parameter: a number (for %d %ld %u %c %x %X) or a text (for %s). Trivially copyable, so
/// that a data record of parameters (TParamText's) is a plain array of them.
struct TFormatParam {
    long Number = 0;
    const char* Text = nullptr; ///< not owned; null reads as empty text

    constexpr TFormatParam() = default;
    template <std::integral T> constexpr TFormatParam(T n) : Number(static_cast<long>(n)) {}
    constexpr TFormatParam(const char* s) : Text(s) {}
    /// Keeps a pointer to the string's characters: the string must outlive the formatting.
    TFormatParam(const std::string& s) : Text(s.c_str()) {}
};

[[nodiscard]] std::string FormatStr(std::string_view format, const TFormatParam* params,
                                    std::size_t count);
[[nodiscard]] std::string FormatStr(std::string_view format,
                                    std::initializer_list<TFormatParam> params);
[[nodiscard]] std::string FormatStr(std::string_view format,
                                    const std::vector<TFormatParam>& params);
