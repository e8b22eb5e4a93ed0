/*
 * Hands out numbered short aliases that differ from each other and from names the caller reports
 * as taken, and remembers them by key.
 */
#include "dos/AliasBook.h"

#include "dos/Cp866.h"
#include "dos/DosNames.h"

#include <algorithm>

namespace dos {

const std::string* AliasBook::Given(const std::string& key) const {
    const auto it = ByKey.find(key);
    return it == ByKey.end() ? nullptr : &it->second;
}

std::string AliasBook::Give(const std::string& key, std::string_view form, const TakenTest& taken) {
    std::string stem, tail;
    AliasParts(form, stem, tail);
    // Each folded stem and extension has its own counter, held by reference so the next search
    // resumes after the last number used.
    unsigned& n = NextNumber.try_emplace(FoldCase(stem) + "." + FoldCase(tail), 1).first->second;
    for (;; ++n) {
        const std::string number = "~" + std::to_string(n);
        // The number takes its room from the stem's eight characters: "~12" leaves five, so
        // LONGNAME becomes LONGN~12.
        const std::size_t room = 8 - std::min<std::size_t>(8, number.size());
        std::string alias = stem.substr(0, std::min(stem.size(), room)) + number;
        if (!tail.empty()) alias += "." + tail;
        std::string folded = FoldCase(alias);
        if (Reserved.count(folded) != 0 || taken(folded)) continue;
        Reserved.insert(std::move(folded));
        ++n;
        ByKey.insert_or_assign(key, alias);
        return alias;
    }
}

} // namespace dos
