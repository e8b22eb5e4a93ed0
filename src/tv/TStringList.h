#pragma once
/// Texts looked up by a 16-bit key, read from a stream (the resource "Strings").

#include "tv/Objects.h"
#include "tv/TStreamable.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// Stream form: a 16-bit count, then per entry in ascending key order a 16-bit key, a 16-bit
/// length and the characters. TStrListMaker writes the same form under the same type number.
class TStringList : public TObject, public TStreamable {
public:
    TStringList() = default;
    /// A damaged form reports a read error on the stream and keeps the entries read before.
    explicit TStringList(TStream& s);

    /// The text for the key; empty when there is none.
    [[nodiscard]] std::string Get(std::uint16_t key) const;
    [[nodiscard]] bool Has(std::uint16_t key) const;
    [[nodiscard]] int Count() const { return static_cast<int>(Entries.size()); }

    static constexpr std::uint16_t StreamTypeId = 52;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TStringList(s); }

private:
    std::vector<std::pair<std::uint16_t, std::string>> Entries; ///< sorted by key
};
