/*
 * Supplies what the sorted collection needs to hold std::string items: how to compare, free, read
 * and write one. Items are heap strings owned by the collection. Null items are tolerated and
 * count as empty strings.
 */
#include "tv/TStringCollection.h"

#include "tv/TStream.h"

TStringCollection::TStringCollection(int aLimit, int aDelta) : TSortedCollection(aLimit, aDelta) {}

// Loading is deferred to this body because a virtual call from the base constructor would not
// reach GetItem and Compare of this class.
TStringCollection::TStringCollection(TStream& s) : TSortedCollection(s, DeferLoad{}) {
    LoadItems(s);
    LoadDuplicates(s);
    // Lookups halve the range: a stream written by hand or damaged must not break them.
    Sort();
}

TStringCollection::~TStringCollection() {
    // Freed here because FreeItem of this class can no longer be reached once the base destructor
    // runs.
    FreeAll();
}

int TStringCollection::Compare(void* key1, void* key2) const {
    static const std::string empty;
    const auto* a = key1 != nullptr ? static_cast<const std::string*>(key1) : &empty;
    const auto* b = key2 != nullptr ? static_cast<const std::string*>(key2) : &empty;
    // std::string compares its characters as unsigned bytes.
    return a->compare(*b);
}

void TStringCollection::FreeItem(void* item) {
    delete static_cast<std::string*>(item);
}

void* TStringCollection::GetItem(TStream& s) {
    return new std::string(s.ReadStr());
}

void TStringCollection::PutItem(TStream& s, void* item) const {
    // A null item is written as an empty string and so loads as an empty string, not as null.
    s.WriteStr(item == nullptr ? std::string() : *static_cast<const std::string*>(item));
}

bool TStringCollection::InsertStr(const std::string& text) {
    auto* item = new std::string(text);
    if (Insert(item)) return true;
    // A refused item was not taken over by the collection, so it is still ours to free.
    delete item;
    return false;
}

const std::string& TStringCollection::StrAt(int index) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string empty;
    if (index < 0 || index >= Count || Items[index] == nullptr) return empty;
    return *static_cast<const std::string*>(Items[index]);
}
