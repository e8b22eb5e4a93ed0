/*
 * Walks mask and name once from left to right without backtracking; letters are compared exactly,
 * so both must come in the same case.
 */
#include "filewin/WildcardMatch.h"

bool WildcardMatch(std::string_view name, std::string_view pattern) {
    std::size_t i = 0, j = 0;
    while (i < pattern.size()) {
        const char p = pattern[i];
        if (p == '*') {
            // Mask characters between the star and the next full stop are skipped: A*B.C matches
            // like A*.C.
            while (i < pattern.size() && pattern[i] != '.')
                ++i;
            while (j < name.size() && name[j] != '.')
                ++j;
        } else if (p == '?') {
            // At the end of the name part "?" matches nothing, so ????????.??? takes any name.
            if (j < name.size() && name[j] != '.') ++j;
            ++i;
        } else if (p == '.') {
            if (j < name.size()) {
                if (name[j] != '.') return false;
                ++j;
            }
            ++i;
        } else {
            if (j >= name.size() || name[j] != p) return false;
            ++i;
            ++j;
        }
    }
    // Leftover name characters mean no match: * stops at the full stop of A.TXT.
    return j == name.size();
}
