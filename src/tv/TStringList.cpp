/*
 * Holds key and text pairs in a vector sorted by key, and finds them by binary search. The loading
 * constructor fills and sorts it; Get and Has rely on that order, and Store writes the entries in
 * it.
 */
#include "tv/TStringList.h"

#include "tv/TStream.h"

#include <algorithm>

TStringList::TStringList(TStream& s) {
    std::uint16_t count = s.ReadWord();
    for (std::uint16_t i = 0; i < count && s.Status == stOk; ++i) {
        std::uint16_t key = s.ReadWord();
        std::uint16_t len = s.ReadWord();
        if (s.Status != stOk) break;
        // The length is checked against what is left so that a damaged one cannot make a
        // huge allocation.
        if (std::int64_t left = s.GetSize() - s.GetPos(); len > left) {
            s.Error(stReadError, 0);
            break;
        }
        std::string text(len, '\0');
        if (len > 0) s.Read(text.data(), len);
        // Only a completely read entry is added, so an error keeps the earlier ones and drops the
        // broken one.
        if (s.Status != stOk) break;
        Entries.emplace_back(key, std::move(text));
    }
    // The searches need ascending keys. The sort is stable, so among entries with the same key the
    // first one in the stream is the one found.
    std::stable_sort(Entries.begin(), Entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::string TStringList::Get(std::uint16_t key) const {
    auto it = std::lower_bound(Entries.begin(), Entries.end(), key,
                               [](const auto& e, std::uint16_t k) { return e.first < k; });
    // The search stops at the first key that is not below the wanted one, which may be a larger
    // key: with keys 10 and 20, asking for 15 lands on 20 and gives an empty text.
    if (it == Entries.end() || it->first != key) return {};
    return it->second;
}

bool TStringList::Has(std::uint16_t key) const {
    auto it = std::lower_bound(Entries.begin(), Entries.end(), key,
                               [](const auto& e, std::uint16_t k) { return e.first < k; });
    return it != Entries.end() && it->first == key;
}

void TStringList::Store(TStream& s) const {
    s.WriteWord(static_cast<std::uint16_t>(Entries.size()));
    for (const auto& [key, text] : Entries) {
        s.WriteWord(key);
        s.WriteWord(static_cast<std::uint16_t>(text.size()));
        s.Write(text.data(), text.size());
    }
}
