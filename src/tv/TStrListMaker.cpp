/*
 * Collects texts by key and writes them in the form TStringList loads, under that class's type
 * number, so TStream::Get builds a TStringList from the result.
 */
#include "tv/TStrListMaker.h"

#include "tv/TStream.h"
#include "tv/TStringList.h"

void TStrListMaker::Put(std::uint16_t key, const std::string& text) {
    // Store writes the length in 16 bits, so 65,535 bytes is the most it can describe.
    Texts[key] = text.substr(0, 0xFFFF);
}

void TStrListMaker::Store(TStream& s) const {
    s.WriteWord(static_cast<std::uint16_t>(Texts.size()));
    for (const auto& [key, text] : Texts) {
        s.WriteWord(key);
        s.WriteWord(static_cast<std::uint16_t>(text.size()));
        s.Write(text.data(), text.size());
    }
}

std::uint16_t TStrListMaker::StreamType() const {
    return TStringList::StreamTypeId;
}
