/*
 * Keeps every history list in one map built on first use and shared by the functions here. Adding
 * creates the list of an id when needed, while counting and reading use find, so asking for an
 * unknown id leaves no empty list behind.
 */
#include "tv/HistoryList.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

std::map<std::uint8_t, std::vector<std::string>>& Lists() {
    static std::map<std::uint8_t, std::vector<std::string>> lists;
    return lists;
}

} // namespace

void HistoryAdd(std::uint8_t id, const std::string& str) {
    if (str.empty()) return;
    std::vector<std::string>& list = Lists()[id];
    // Removing the equal entry first shifts later ones down: A, B, C with A added again becomes B,
    // C, A.
    list.erase(std::remove(list.begin(), list.end(), str), list.end());
    list.push_back(str);
    // One call adds at most one entry, so dropping the front one is enough to get back to the
    // limit.
    if (static_cast<int>(list.size()) > HistoryLimit) list.erase(list.begin());
}

int HistoryCount(std::uint8_t id) {
    const auto it = Lists().find(id);
    return it == Lists().end() ? 0 : static_cast<int>(it->second.size());
}

std::string HistoryStr(std::uint8_t id, int index) {
    const auto it = Lists().find(id);
    if (it == Lists().end() || index < 0 || index >= static_cast<int>(it->second.size())) return {};
    return it->second[static_cast<std::size_t>(index)];
}

void ClearHistory() {
    Lists().clear();
}
