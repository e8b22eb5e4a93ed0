#pragma once
/// What the user is told about characters that a recoding loses: the target code lacks them, or
/// they were invalid UTF-8 sequences.

#include <cstdint>
#include <string>
#include <string_view>

/// "12 characters have no counterpart in KOI8-R", "1 character has ..." for one.
[[nodiscard]] std::string LostCharactersText(std::uint64_t lost, std::uint8_t targetCode);
/// "12 characters of D:\LETTER.TXT have no counterpart in KOI8-R. Recode anyway?"
[[nodiscard]] std::string LossQuestionText(std::uint64_t lost, std::string_view path,
                                           std::uint8_t targetCode);
