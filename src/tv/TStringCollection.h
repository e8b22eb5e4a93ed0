#pragma once
/// A sorted collection owning its strings (std::string items), compared byte by byte.

#include "tv/TSortedCollection.h"

#include <string>

class TStringCollection : public TSortedCollection {
public:
    TStringCollection(int aLimit, int aDelta);
    /// Strings are stored as length byte and characters.
    explicit TStringCollection(TStream& s);
    ~TStringCollection() override;

    /// Bytes compare as unsigned values; a shorter string sorts before its extensions.
    int Compare(void* key1, void* key2) const override;
    void FreeItem(void* item) override;
    void* GetItem(TStream& s) override;
    void PutItem(TStream& s, void* item) const override;

    /// Inserts a copy of the text; false when refused (full, or a duplicate not admitted).
    bool InsertStr(const std::string& text);
    /// The string at index; empty for an index out of range.
    [[nodiscard]] const std::string& StrAt(int index) const;

    static constexpr std::uint16_t StreamTypeId = 50;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TStringCollection(s); }
};
