/*
 * Keeps owned resource entries ordered by the string inside each one; KeyOf returns a pointer into
 * the entry, which is good only as long as the entry lives.
 */
#include "tv/TResourceCollection.h"

#include "tv/TStream.h"

TResourceCollection::TResourceCollection(int aLimit, int aDelta)
    : TSortedCollection(aLimit, aDelta) {}

// The base constructor cannot reach this class's GetItem, so the items are loaded here, before the
// duplicates setting that follows them in the stream.
TResourceCollection::TResourceCollection(TStream& s) : TSortedCollection(s, DeferLoad{}) {
    LoadItems(s);
    LoadDuplicates(s);
    // Keys are unique whatever the stream said, and lookups need the key order.
    Duplicates = false;
    Sort();
}

TResourceCollection::~TResourceCollection() {
    // Has to happen here: in the base destructor, FreeItem would no longer resolve to this class.
    FreeAll();
}

int TResourceCollection::Compare(void* key1, void* key2) const {
    // Compares bytes, so case matters and "B" sorts before "a".
    return static_cast<const std::string*>(key1)->compare(*static_cast<const std::string*>(key2));
}

void* TResourceCollection::KeyOf(void* item) const {
    return &static_cast<TResourceItem*>(item)->Key;
}

void TResourceCollection::FreeItem(void* item) {
    delete static_cast<TResourceItem*>(item);
}

void* TResourceCollection::GetItem(TStream& s) {
    auto* item = new TResourceItem;
    item->Pos = static_cast<std::int32_t>(s.ReadLong());
    item->Size = static_cast<std::int32_t>(s.ReadLong());
    item->Key = s.ReadStr();
    return item;
}

void TResourceCollection::PutItem(TStream& s, void* item) const {
    const auto* r = static_cast<const TResourceItem*>(item);
    s.WriteLong(static_cast<std::uint32_t>(r->Pos));
    s.WriteLong(static_cast<std::uint32_t>(r->Size));
    s.WriteStr(r->Key);
}
