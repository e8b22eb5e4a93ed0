/*
 * Keeps untyped item pointers in one array, of which Count slots are used and Limit are allocated.
 * Insertions go through AtInsert, which lets Grow add Delta slots when the array is full. SetLimit
 * is where the array is resized and the heap budget charged or released, so the two stay in step.
 * Loading has two stages: LoadHeader reserves the room and sets PendingCount, then LoadItems fills
 * the slots.
 */
#include "tv/TCollection.h"

#include "dos/Dos.h"
#include "tv/TStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// A refused limit leaves the array empty, and a later insertion tries to grow again. With a Delta
// of 0 the collection keeps its size and reports overflow when full.
TCollection::TCollection(int aLimit, int aDelta) : Delta(std::clamp(aDelta, 0, MaxCollectionSize)) {
    (void)SetLimit(aLimit);
}

TCollection::TCollection(TStream& s) : TCollection(s, DeferLoad{}) {
    LoadItems(s);
}

TCollection::TCollection(TStream& s, DeferLoad) {
    if (!LoadHeader(s)) {
        // A damaged collection still has to take items afterwards.
        PendingCount = 0;
        Delta = 10;
    }
}

bool TCollection::LoadHeader(TStream& s) {
    auto count = static_cast<std::int16_t>(s.ReadWord());
    auto limit = static_cast<std::int16_t>(s.ReadWord());
    auto delta = static_cast<std::int16_t>(s.ReadWord());
    if (s.Status != stOk) return false;
    // A limit above the maximum is not an error here, because SetLimit clamps it.
    if (count < 0 || count > MaxCollectionSize || limit < 0 || delta < 0) {
        s.Error(stReadError, 0);
        return false;
    }
    Delta = std::min<int>(delta, MaxCollectionSize);
    // The stored limit is kept so that the collection grows as it did before it was stored;
    // the room for the stored items is what it needs at least.
    if (!SetLimit(std::max<int>(limit, count))) {
        s.Error(stReadError, 0);
        return false;
    }
    PendingCount = count;
    return true;
}

void TCollection::LoadItems(TStream& s) {
    // Slots are filled without calling Grow, since LoadHeader has reserved room for PendingCount
    // items. A null item read without an error keeps its slot; an item that arrives with an error
    // is freed, as nothing else would hold it.
    for (int i = 0; i < PendingCount && s.Status == stOk; ++i) {
        void* item = GetItem(s);
        if (s.Status != stOk) {
            if (item != nullptr) FreeItem(item);
            break;
        }
        Items[Count++] = item;
    }
    PendingCount = 0;
}

TCollection::~TCollection() {
    // The items must go first: SetLimit never goes below Count, so only an empty collection gives
    // back its whole array and budget charge.
    FreeAll();
    (void)SetLimit(0);
}

void* TCollection::At(int index) const {
    if (index < 0 || index >= Count) {
        const_cast<TCollection*>(this)->Error(coIndexError, index);
        return nullptr;
    }
    return Items[index];
}

// Ensures one free slot. With Count and Limit at 10 and Delta 5, the limit becomes 15; near the
// maximum the step is cut short, from 16378 to 16380 for a Delta of 10.
bool TCollection::Grow() {
    if (Count < Limit) return true;
    if (Delta <= 0 || Limit >= MaxCollectionSize) return false;
    return SetLimit(Limit + Delta) && Count < Limit;
}

bool TCollection::AtInsert(int index, void* item) {
    if (index < 0 || index > Count) {
        Error(coIndexError, index);
        return false;
    }
    if (!Grow()) {
        Error(coOverflow, index);
        return false;
    }
    // The two ranges overlap, which memmove allows. When index equals Count nothing moves and the
    // item is appended.
    std::memmove(Items + index + 1, Items + index, sizeof(void*) * (Count - index));
    Items[index] = item;
    ++Count;
    return true;
}

void TCollection::AtPut(int index, void* item) {
    if (index < 0 || index >= Count) {
        Error(coIndexError, index);
        return;
    }
    Items[index] = item;
}

void TCollection::AtDelete(int index) {
    if (index < 0 || index >= Count) {
        Error(coIndexError, index);
        return;
    }
    std::memmove(Items + index, Items + index + 1, sizeof(void*) * (Count - index - 1));
    --Count;
}

void TCollection::AtFree(int index) {
    if (index < 0 || index >= Count) {
        Error(coIndexError, index);
        return;
    }
    // The pointer is saved and its slot closed before the item is freed, so FreeItem sees a
    // collection without it.
    void* item = Items[index];
    AtDelete(index);
    FreeItem(item);
}

bool TCollection::Insert(void* item) {
    return AtInsert(Count, item);
}

void TCollection::Delete(void* item) {
    int i = IndexOf(item);
    if (i >= 0) AtDelete(i);
}

void TCollection::Free(void* item) {
    int i = IndexOf(item);
    if (i >= 0) AtFree(i);
}

void TCollection::FreeAll() {
    // Items are taken out before they are freed, so a freeing routine that looks at the
    // collection never sees a dangling item.
    while (Count > 0) {
        void* item = Items[--Count];
        if (item != nullptr) FreeItem(item);
    }
}

void TCollection::DeleteAll() {
    Count = 0;
}

int TCollection::IndexOf(void* item) const {
    for (int i = 0; i < Count; ++i)
        if (Items[i] == item) return i;
    return -1;
}

void* TCollection::FirstThat(const std::function<bool(void*)>& test) const {
    for (int i = 0; i < Count; ++i)
        if (test(Items[i])) return Items[i];
    return nullptr;
}

void* TCollection::LastThat(const std::function<bool(void*)>& test) const {
    for (int i = Count - 1; i >= 0; --i)
        if (test(Items[i])) return Items[i];
    return nullptr;
}

void TCollection::ForEach(const std::function<void(void*)>& action) const {
    // The bound is re-read so that an action that removes items never walks past the end.
    for (int i = 0; i < Count; ++i)
        action(Items[i]);
}

// Closes the gaps in place and keeps the order: a, null, b becomes a, b with Count 2. Limit is
// unchanged.
void TCollection::Pack() {
    int j = 0;
    for (int i = 0; i < Count; ++i)
        if (Items[i] != nullptr) Items[j++] = Items[i];
    Count = j;
}

bool TCollection::SetLimit(int aLimit) {
    aLimit = std::clamp(aLimit, Count, MaxCollectionSize);
    if (aLimit == Limit) return true;
    auto oldBytes = static_cast<std::size_t>(Limit) * sizeof(void*);
    auto newBytes = static_cast<std::size_t>(aLimit) * sizeof(void*);
    // Only the difference is charged, and before allocating: going from 10 to 15 slots of 8 bytes
    // charges 40 bytes. If realloc then fails, the old array is still valid and the charge is
    // given back.
    if (newBytes > oldBytes && !dos::BudgetCharge(newBytes - oldBytes)) return false;
    void** items = nullptr;
    if (aLimit > 0) {
        // Growing by a small delta again and again: the array is extended where it lies
        // whenever the heap allows, instead of being copied each time.
        items = static_cast<void**>(std::realloc(static_cast<void*>(Items), newBytes));
        if (items == nullptr) {
            if (newBytes > oldBytes) dos::BudgetRelease(newBytes - oldBytes);
            return false;
        }
    } else {
        std::free(static_cast<void*>(Items));
    }
    Items = items;
    if (newBytes < oldBytes) dos::BudgetRelease(oldBytes - newBytes);
    Limit = aLimit;
    return true;
}

void TCollection::Error(int /*code*/, int /*info*/) {}

void TCollection::FreeItem(void* item) {
    delete static_cast<TObject*>(item);
}

void* TCollection::GetItem(TStream& s) {
    TStreamable* obj = s.Get();
    // Null may stand for a stored null item or a failed read; LoadItems tells them apart by the
    // stream status.
    if (obj == nullptr) return nullptr;
    auto* item = dynamic_cast<TObject*>(obj);
    if (item == nullptr) {
        // Not an object this collection could hold or free: refuse it as damaged data.
        delete obj;
        s.Error(stReadError, 0);
    }
    return item;
}

void TCollection::PutItem(TStream& s, void* item) const {
    auto* obj = static_cast<TObject*>(item);
    const TStreamable* streamable = obj == nullptr ? nullptr : dynamic_cast<TStreamable*>(obj);
    // An object that cannot be streamed puts the stream into its error state; a null item is
    // passed on to Put as null.
    if (obj != nullptr && streamable == nullptr) {
        s.Error(stPutError, 0);
        return;
    }
    s.Put(streamable);
}

void TCollection::Store(TStream& s) const {
    // The order must match LoadHeader, which reads these words back as signed; Count and Limit fit
    // because neither exceeds MaxCollectionSize.
    s.WriteWord(static_cast<std::uint16_t>(Count));
    s.WriteWord(static_cast<std::uint16_t>(Limit));
    s.WriteWord(static_cast<std::uint16_t>(Delta));
    for (int i = 0; i < Count; ++i)
        PutItem(s, Items[i]);
}
