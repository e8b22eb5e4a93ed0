#pragma once
/// The associations in insertion order, unsorted; several may share an extension.

#include "tv/TCollection.h"

#include <cstdint>

class TAssociation;

class TAssociationList : public TCollection {
public:
    static constexpr std::uint16_t StreamTypeId = 1002;

    TAssociationList(int aLimit, int aDelta) : TCollection(aLimit, aDelta) {}
    /// The collection form; an item that is not an association is refused as damaged data.
    explicit TAssociationList(TStream& s);
    ~TAssociationList() override;

    [[nodiscard]] TAssociation* ItemAt(int index) const;
    void* GetItem(TStream& s) override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TAssociationList(s); }
};
