#include "filewin/protocol/TFileCollection.h"

#include "dos/Cp866.h"
#include "filewin/protocol/DisplayPrefs.h"

#include <string_view>

namespace {

template <typename T> int Sign(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Bytes as unsigned values; a prefix sorts first.
int CompareText(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Long names sort as a user reads them, letters of either case alike; the case decides only
// between names that are otherwise equal.
int CompareShown(std::string_view a, std::string_view b) {
    if (!LongNamesShown()) return CompareText(a, b);
    const int folded = CompareText(dos::FoldCase(a), dos::FoldCase(b));
    return folded != 0 ? folded : CompareText(a, b);
}

int CompareBy(std::uint16_t key, const TFileEntry& a, const TFileEntry& b) {
    switch (key) {
    case skName: return CompareShown(a.ShownName(), b.ShownName());
    case skExtension: return CompareShown(a.ShownExt(), b.ShownExt());
    case skSize: return Sign(a.Size, b.Size);
    case skDateTime:
        return Sign(static_cast<std::int32_t>(a.Time), static_cast<std::int32_t>(b.Time));
    default: return 0;
    }
}

} // namespace

TFileCollection::TFileCollection(int aLimit, int aDelta) : TSortedCollection(aLimit, aDelta) {}

TFileCollection::~TFileCollection() {
    FreeAll();
}

int TFileCollection::Compare(void* key1, void* key2) const {
    const auto& a = *static_cast<const TFileEntry*>(key1);
    const auto& b = *static_cast<const TFileEntry*>(key2);
    int r = CompareBy(DisplayPrefs.SortKey, a, b);
    for (std::uint16_t k = skName; r == 0 && k <= skDateTime; ++k)
        r = CompareBy(k, a, b);
    // Two host names can read alike in code page 866 ("_" for what it lacks); their DOS names
    // never do, and no two entries of a list may compare equal.
    if (r == 0) r = CompareText(a.FileName(), b.FileName());
    return DisplayPrefs.SortDirection == sdDescending ? -r : r;
}

void TFileCollection::FreeItem(void* item) {
    delete static_cast<TFileEntry*>(item);
}

bool AnyTagged(const TFileCollection* files) {
    if (files == nullptr) return false;
    return files->FirstThat([](void* item) { return static_cast<TFileEntry*>(item)->Tagged; }) !=
           nullptr;
}
