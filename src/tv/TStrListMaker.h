#pragma once
/// Builds a string list to be stored: its stream form loads as a TStringList.

#include "tv/Objects.h"
#include "tv/TStreamable.h"

#include <cstdint>
#include <map>
#include <string>

class TStrListMaker : public TObject, public TStreamable {
public:
    TStrListMaker() = default;

    /// Adds or replaces the text of a key (texts longer than 65,535 bytes are cut).
    void Put(std::uint16_t key, const std::string& text);
    [[nodiscard]] int Count() const { return static_cast<int>(Texts.size()); }

    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override;

private:
    std::map<std::uint16_t, std::string> Texts;
};
