/*
 * Decides whether a file is UTF-8 with characters beyond ASCII, and converts it if so. Reset
 * starts a file, Examine takes its blocks in order and carries an unfinished sequence over in
 * Needed, Low and High, and Applies gives the verdict. Applies also prepares the converter, so it
 * has to return true before Decode and Finish are used.
 */
#include "recode/TUtf8ScreenDecoder.h"

#include "common/Cp866Table.h"
#include "recode/UnicodeMaps.h"

#include <algorithm>

namespace {

UnicodeMap ScreenMap() {
    UnicodeMap map{};
    // The page's upper half fills the map from its start; entries beyond it stay zero.
    std::copy(Cp866HighHalf.begin(), Cp866HighHalf.end(), map.begin());
    return map;
}

} // namespace

void TUtf8ScreenDecoder::Reset() {
    Invalid = false;
    BeyondAscii = false;
    Needed = 0;
    Low = 0x80;
    High = 0xBF;
}

bool TUtf8ScreenDecoder::Examine(std::string_view block) {
    for (std::size_t i = 0; i < block.size() && !Invalid; ++i) {
        const auto b = static_cast<std::uint8_t>(block[i]);
        if (Needed > 0) {
            // After E0 the range is A0 to BF, so E0 80 fails here as an overlong form.
            if (b < Low || b > High) {
                Invalid = true;
                break;
            }
            --Needed;
            // Only the second byte of a sequence has a narrowed range; later ones may be anything
            // from 80 to BF.
            Low = 0x80;
            High = 0xBF;
            continue;
        }
        if (b < 0x80) continue;
        BeyondAscii = true;
        // The first byte of a sequence sets how many follow and, for some, the range of the
        // second (no overlong forms, no surrogates, nothing past U+10FFFF).
        if (b >= 0xC2 && b <= 0xDF) {
            Needed = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            Needed = 2;
            if (b == 0xE0) Low = 0xA0;
            if (b == 0xED) High = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            Needed = 3;
            if (b == 0xF0) Low = 0x90;
            if (b == 0xF4) High = 0x8F;
        } else {
            Invalid = true;
        }
    }
    return !Invalid;
}

bool TUtf8ScreenDecoder::Applies() {
    // A file that ends inside a sequence still has Needed above 0 and is refused, as is plain
    // ASCII, which needs no conversion.
    if (Invalid || !BeyondAscii || Needed > 0) return false;
    Converter.PrepareFromUtf8(ScreenMap());
    return true;
}

std::string TUtf8ScreenDecoder::Decode(std::string_view block) {
    // The buffer gets the largest size the converter may need; only the part really made is
    // returned.
    Output.resize(Converter.MaxOutput(block.size()));
    const std::size_t made = Converter.Convert(reinterpret_cast<const std::uint8_t*>(block.data()),
                                               block.size(), Output.data());
    return std::string(reinterpret_cast<const char*>(Output.data()), made);
}

std::string TUtf8ScreenDecoder::Finish() {
    Output.resize(Converter.MaxOutput(0));
    const std::size_t made = Converter.Finish(Output.data());
    return std::string(reinterpret_cast<const char*>(Output.data()), made);
}
