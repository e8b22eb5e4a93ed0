#pragma once
/// The index of a resource file: the position, size and key of each resource, sorted by key.

#include "tv/TSortedCollection.h"

#include <cstdint>
#include <string>

struct TResourceItem {
    std::int32_t Pos = 0;
    std::int32_t Size = 0;
    std::string Key;
};

/// Items are owned TResourceItem; stored as position, size (32 bits each) and the key as
/// length byte and characters.
class TResourceCollection : public TSortedCollection {
public:
    TResourceCollection(int aLimit, int aDelta);
    explicit TResourceCollection(TStream& s);
    ~TResourceCollection() override;

    int Compare(void* key1, void* key2) const override;
    /// The key is a std::string*.
    void* KeyOf(void* item) const override;
    void FreeItem(void* item) override;
    void* GetItem(TStream& s) override;
    void PutItem(TStream& s, void* item) const override;

    [[nodiscard]] TResourceItem* ItemAt(int index) const {
        return static_cast<TResourceItem*>(At(index));
    }

    static constexpr std::uint16_t StreamTypeId = 51;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TResourceCollection(s); }
};
