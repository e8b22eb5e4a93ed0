#pragma once
/// A growable array of items, stored on streams as count, limit, delta and the items.

#include "tv/Objects.h"
#include "tv/TStreamable.h"

#include <cstdint>
#include <functional>

/// No collection holds more items than this.
inline constexpr int MaxCollectionSize = 16380;

/// Error codes passed to TCollection::Error.
inline constexpr int coIndexError = -1; ///< index out of range
inline constexpr int coOverflow = -2;   ///< full: the limit, the delta or the heap budget

/// Items are untyped pointers. A plain TCollection holds TObject items (a void* made from a
/// TObject*, or from a class whose first base is TObject), deletes them as such and streams
/// them as registered objects; collections of other items override FreeItem, GetItem and
/// PutItem (or use TCollectionOf below). An item that is
/// refused (the collection is full) stays its caller's.
///
/// The item array is charged to the heap budget: growth that the budget refuses is refused.
class TCollection : public TObject, public TStreamable {
public:
    TCollection(int aLimit, int aDelta);
    /// Reads count, limit, delta (16 bits each) and the items through GetItem. A damaged header
    /// or an item that fails to load reports a read error on the stream; the collection keeps
    /// what was read before and stays usable.
    explicit TCollection(TStream& s);
    /// Frees every item.
    ~TCollection() override;

    /// The item at index, null (and Error) for an index out of range.
    [[nodiscard]] void* At(int index) const;
    /// Inserts before index (0..Count). False when full or the index is out of range.
    bool AtInsert(int index, void* item);
    /// Replaces the item at index without freeing the old one.
    void AtPut(int index, void* item);
    /// Removes the item at index without freeing it.
    void AtDelete(int index);
    /// Removes and frees the item at index.
    void AtFree(int index);
    /// Appends (a sorted collection inserts at the sorted place). False when refused.
    virtual bool Insert(void* item);
    /// Removes the item without freeing it.
    void Delete(void* item);
    /// Removes and frees the item.
    void Free(void* item);
    void FreeAll();
    void DeleteAll();
    /// Index of the item, -1 when absent.
    [[nodiscard]] virtual int IndexOf(void* item) const;
    [[nodiscard]] void* FirstThat(const std::function<bool(void*)>& test) const;
    [[nodiscard]] void* LastThat(const std::function<bool(void*)>& test) const;
    void ForEach(const std::function<void(void*)>& action) const;
    /// Removes the null items.
    void Pack();
    /// Sets the capacity (never below Count nor above MaxCollectionSize). False when the heap
    /// budget refuses the growth.
    bool SetLimit(int aLimit);
    /// Called with coIndexError or coOverflow; the collection has already refused the operation.
    virtual void Error(int code, int info);
    /// Frees one item. The destructor of this class can only reach this class's FreeItem, so a
    /// derived class that overrides it calls FreeAll in its own destructor.
    virtual void FreeItem(void* item);
    /// Reads one item; the default reads a registered object (TStream::Get).
    virtual void* GetItem(TStream& s);
    /// Writes one item; the default writes it as a registered object (TStream::Put).
    virtual void PutItem(TStream& s, void* item) const;

    /// A plain collection has no type number of its own: it is written inside its owner's
    /// fields, or derived classes give theirs.
    [[nodiscard]] std::uint16_t StreamType() const override { return 0; }
    void Store(TStream& s) const override;

    [[nodiscard]] int GetCount() const { return Count; }

    void** Items = nullptr;
    int Count = 0;
    int Limit = 0;
    int Delta = 0;

protected:
    /// Load constructors of derived classes with their own GetItem: the base constructor
    /// reads only the header (GetItem is not yet the derived one there), and the derived
    /// constructor then calls LoadItems.
    struct DeferLoad {};
    TCollection(TStream& s, DeferLoad);
    void LoadItems(TStream& s);

private:
    bool LoadHeader(TStream& s);
    bool Grow();
    int PendingCount = 0;
};

/// A collection that owns items of type T and deletes them as T.
template <typename T> class TCollectionOf : public TCollection {
public:
    using TCollection::TCollection;
    ~TCollectionOf() override { FreeAll(); }
    [[nodiscard]] T* ItemAt(int index) const { return static_cast<T*>(At(index)); }
    void FreeItem(void* item) override { delete static_cast<T*>(item); }
};
