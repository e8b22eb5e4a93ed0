#include "tv/TSortedCollection.h"

#include "tv/TStream.h"

#include <algorithm>

TSortedCollection::TSortedCollection(int aLimit, int aDelta) : TCollection(aLimit, aDelta) {}

TSortedCollection::TSortedCollection(TStream& s) : TCollection(s, DeferLoad{}) {
    LoadItems(s);
    LoadDuplicates(s);
}

void TSortedCollection::LoadDuplicates(TStream& s) {
    Duplicates = s.ReadByte() != 0;
}

int TSortedCollection::Compare(void* key1, void* key2) const {
    return key1 < key2 ? -1 : (key1 > key2 ? 1 : 0);
}

bool TSortedCollection::Search(void* key, int& index) const {
    int lo = 0;
    int hi = Count - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = Compare(KeyOf(Items[mid]), key);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            // Keep halving to the left: with duplicates the first equal item is the answer.
            if (c == 0) found = true;
        }
    }
    index = lo;
    return found;
}

int TSortedCollection::IndexOf(void* item) const {
    // A null item has no key; it can only be found by looking at every slot.
    if (item == nullptr) return TCollection::IndexOf(item);
    int i = 0;
    if (!Search(KeyOf(item), i)) return -1;
    for (; i < Count && Compare(KeyOf(Items[i]), KeyOf(item)) == 0; ++i)
        if (Items[i] == item) return i;
    return -1;
}

bool TSortedCollection::Insert(void* item) {
    int i = 0;
    void* key = KeyOf(item);
    if (Search(key, i)) {
        if (!Duplicates) return false;
        // Equal items stay in the order they came in.
        while (i < Count && Compare(KeyOf(Items[i]), key) == 0)
            ++i;
    }
    return AtInsert(i, item);
}

void TSortedCollection::Sort() {
    std::stable_sort(Items, Items + Count,
                     [this](void* a, void* b) { return Compare(KeyOf(a), KeyOf(b)) < 0; });
}

void TSortedCollection::Store(TStream& s) const {
    TCollection::Store(s);
    s.WriteByte(Duplicates ? 1 : 0);
}
