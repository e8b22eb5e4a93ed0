/*
 * Loads and frees a collection of associations; items travel as void* made from a TObject*, so
 * ItemAt and GetItem must both keep to that cast.
 */
#include "launch/TAssociationList.h"

#include "launch/TAssociation.h"
#include "tv/TStream.h"

TAssociationList::TAssociationList(TStream& s) : TCollection(s, DeferLoad{}) {
    // Called here because a virtual call inside the base constructor would not reach this class's
    // GetItem.
    LoadItems(s);
}

TAssociationList::~TAssociationList() {
    FreeAll();
}

TAssociation* TAssociationList::ItemAt(int index) const {
    return static_cast<TAssociation*>(static_cast<TObject*>(At(index)));
}

void* TAssociationList::GetItem(TStream& s) {
    TStreamable* obj = s.Get();
    auto* item = dynamic_cast<TAssociation*>(obj);
    if (item == nullptr) {
        // Every lookup takes the items for associations: anything else is damage.
        delete obj;
        if (s.Status == stOk) s.Error(stReadError, 0);
        return nullptr;
    }
    return static_cast<TObject*>(item);
}
