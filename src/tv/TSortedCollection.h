#pragma once
/// A collection kept in the order of Compare, found by halving.

#include "tv/TCollection.h"

class TSortedCollection : public TCollection {
public:
    TSortedCollection(int aLimit, int aDelta);
    /// The collection form followed by the Duplicates byte. Derived classes with their own
    /// GetItem use the DeferLoad constructor and call LoadItems and then LoadDuplicates.
    explicit TSortedCollection(TStream& s);

    /// Negative, zero or positive as key1 sorts before, with or after key2.
    virtual int Compare(void* key1, void* key2) const;
    /// The key of an item; the default is the item itself.
    virtual void* KeyOf(void* item) const { return item; }
    /// True when an item with that key is present; index is then the first such item, otherwise
    /// the place where the key would be inserted.
    bool Search(void* key, int& index) const;
    [[nodiscard]] int IndexOf(void* item) const override;
    /// Inserts at the sorted place (after any equal items when duplicates are admitted). False
    /// when the collection is full, or when an equal item exists and duplicates are not admitted.
    bool Insert(void* item) override;
    /// Puts the items in order again after Compare changed its meaning; equal items keep their
    /// relative order.
    void Sort();

    void Store(TStream& s) const override;

    bool Duplicates = false;

protected:
    TSortedCollection(TStream& s, DeferLoad d) : TCollection(s, d) {}
    void LoadDuplicates(TStream& s);
};
