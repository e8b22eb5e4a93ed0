#pragma once
/// The program-wide history lists, one per history id: the texts last accepted in the input
/// lines that have a history icon, newest last, without duplicates.

#include <cstdint>
#include <string>

/// Adds a text to the list of the id (an empty text is ignored; an equal older entry moves to
/// the end). A list keeps at most HistoryLimit entries, dropping the oldest.
void HistoryAdd(std::uint8_t id, const std::string& str);
[[nodiscard]] int HistoryCount(std::uint8_t id);
/// Entry `index` of the list, 0 the oldest; empty when out of range.
[[nodiscard]] std::string HistoryStr(std::uint8_t id, int index);
void ClearHistory();

inline constexpr int HistoryLimit = 32;
