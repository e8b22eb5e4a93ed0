#include "filewin/protocol/TFileCollection.h"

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

int CompareBy(std::uint16_t key, const TFileEntry& a, const TFileEntry& b) {
    switch (key) {
    case skName: return CompareText(a.Name.view(), b.Name.view());
    case skExtension: return CompareText(a.Ext.view(), b.Ext.view());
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
