#include "recode/TCodeConverter.h"

#include "recode/TCharEncoder.h"
#include "recode/UnicodeMaps.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using TByteStage = TCodeConverter::TByteStage;

constexpr char32_t Invalid = 0xFFFFFFFF;
constexpr std::uint16_t LostBit = 0x100;

TByteStage IdentityStage() {
    TByteStage stage{};
    for (int b = 0; b < 256; ++b)
        stage.Lookup[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    return stage;
}

// A table record of TABLES.RUX. Tables do not say what they lose; an upper-half byte that
// becomes one below 128 (a "?" or a look-alike such as "+") has surely lost its character.
std::optional<TByteStage> TableStage(int record) {
    if (LoadRecodeTable(record, std::nullopt) != dos::deOk) return std::nullopt;
    TByteStage stage{};
    ComposeLookup(stage.Lookup);
    for (int b = 128; b < 256; ++b)
        stage.Lost[static_cast<std::size_t>(b)] = stage.Lookup[static_cast<std::size_t>(b)] < 128;
    return stage;
}

TByteStage UnicodeStage(const UnicodeMap& source, const UnicodeMap& target) {
    TByteStage stage = IdentityStage();
    const TCharEncoder encoder(target);
    for (int b = 128; b < 256; ++b) {
        const TCharEncoder::TResult r = encoder.Encode(source[static_cast<std::size_t>(b - 128)]);
        stage.Lookup[static_cast<std::size_t>(b)] = r.Byte;
        stage.Lost[static_cast<std::size_t>(b)] = r.Lost;
    }
    return stage;
}

// `first`, then `second`: a byte that the first stage sends below 128 stays there.
TByteStage Compose(const TByteStage& first, const TByteStage& second) {
    TByteStage stage{};
    for (std::size_t b = 0; b < 256; ++b) {
        const std::uint8_t m = first.Lookup[b];
        stage.Lookup[b] = second.Lookup[m];
        stage.Lost[b] = first.Lost[b] | second.Lost[m];
    }
    return stage;
}

// Gives the UTF-8 form of a character in the low bytes, first byte lowest, and its length.
std::pair<std::uint32_t, std::size_t> Utf8Form(char32_t c) {
    if (c < 0x80) return {c, 1};
    if (c < 0x800) return {(0xC0 | c >> 6) | (0x80 | (c & 0x3F)) << 8, 2};
    if (c < 0x10000) {
        return {(0xE0 | c >> 12) | (0x80 | (c >> 6 & 0x3F)) << 8 | (0x80 | (c & 0x3F)) << 16, 3};
    }
    return {(0xF0 | c >> 18) | (0x80 | (c >> 12 & 0x3F)) << 8 | (0x80 | (c >> 6 & 0x3F)) << 16 |
                (0x80 | (c & 0x3F)) << 24,
            4};
}

bool IsContinuation(std::uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// Decodes the UTF-8 sequence at p, of which `available` bytes are there. Gives the number of
// bytes it takes, with c the character or Invalid for an ill-formed start (then the bytes
// taken are the longest start that could have begun a character, and count as one); 0 when the
// bytes there begin a character that the next bytes complete.
std::size_t DecodeOne(const std::uint8_t* p, std::size_t available, char32_t& c) {
    const std::uint8_t b0 = p[0];
    c = Invalid;
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        if (b0 == 0xE0) low = 0xA0;  // overlong
        if (b0 == 0xED) high = 0x9F; // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        if (b0 == 0xF0) low = 0x90;  // overlong
        if (b0 == 0xF4) high = 0x8F; // above 10FFFF
    } else {
        return 1;
    }
    if (available < 2) return 0;
    if (p[1] < low || p[1] > high) return 1;
    for (std::size_t k = 2; k < length; ++k) {
        if (available <= k) return 0;
        if (!IsContinuation(p[k])) return k;
    }
    char32_t value = b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k)
        value = value << 6 | (p[k] & 0x3F);
    c = value;
    return length;
}

} // namespace

void TCodeConverter::Reset(Kind kind, LineEnds ends) {
    Mode = kind;
    Ends = ends;
    LostCount = 0;
    CountsLost = false;
    LongestForm = 1;
    OtherChars.clear();
    PendingLength = 0;
    AtStart = true;
    HeldCr = false;
    LastWasCr = false;
}

void TCodeConverter::UseBytes(const TByteStage& stage) {
    Bytes = stage;
    CountsLost =
        std::any_of(stage.Lost.begin(), stage.Lost.end(), [](std::uint8_t f) { return f; });
}

dos::DosError TCodeConverter::PrepareRecord(int record, LineEnds ends) {
    Reset(Kind::Bytes, ends);
    const std::optional<TByteStage> stage = TableStage(record);
    if (!stage) return dos::deAccessDenied;
    UseBytes(*stage);
    return dos::deOk;
}

dos::DosError TCodeConverter::Prepare(std::uint8_t source, std::uint8_t target, LineEnds ends) {
    const std::uint8_t utf8 = Utf8Code();
    if (source == target || source < 1 || source > LastCode() || target < 1 ||
        target > LastCode()) {
        return dos::deBadFormat;
    }
    const UnicodeMap* pivotMap = UnicodeMapOf(PivotCode);
    const UnicodeMap* sourceMap = source == utf8 ? nullptr : UnicodeMapOf(source);
    const UnicodeMap* targetMap = target == utf8 ? nullptr : UnicodeMapOf(target);

    // A code without a map reaches Unicode through its tables and the pivot code's map (which
    // every conversion with UTF-8 has).
    std::optional<TByteStage> before = IdentityStage();
    std::optional<TByteStage> after = IdentityStage();
    if (source != utf8 && target != utf8 && !(sourceMap != nullptr && targetMap != nullptr)) {
        if (source != PivotCode) {
            before = sourceMap != nullptr && pivotMap != nullptr
                         ? UnicodeStage(*sourceMap, *pivotMap)
                         : TableStage(TableIndex(source, TableDirection::ToPivot));
        }
        if (target != PivotCode) {
            after = targetMap != nullptr && pivotMap != nullptr
                        ? UnicodeStage(*pivotMap, *targetMap)
                        : TableStage(TableIndex(target, TableDirection::FromPivot));
        }
        if (!before || !after) return dos::deAccessDenied;
        Reset(Kind::Bytes, ends);
        UseBytes(Compose(*before, *after));
        return dos::deOk;
    }
    if (source != utf8 && target != utf8) {
        Reset(Kind::Bytes, ends);
        UseBytes(UnicodeStage(*sourceMap, *targetMap));
        return dos::deOk;
    }

    if (target == utf8) {
        if (sourceMap == nullptr) {
            before = TableStage(TableIndex(source, TableDirection::ToPivot));
            if (!before) return dos::deAccessDenied;
        }
        const UnicodeMap& map = sourceMap != nullptr ? *sourceMap : *pivotMap;
        Reset(Kind::ToUtf8, ends);
        for (std::size_t b = 0; b < 256; ++b) {
            const std::uint8_t m = before->Lookup[b];
            bool lost = before->Lost[b] != 0;
            char32_t c = m;
            if (m >= 128) {
                c = map[m - 128u];
                if (c == 0) {
                    c = '?';
                    lost = true;
                }
            }
            const auto [form, length] = Utf8Form(c);
            Utf8Forms[b] = form | static_cast<std::uint64_t>(length) << 32 |
                           static_cast<std::uint64_t>(lost) << 40;
            LongestForm = std::max(LongestForm, length);
            EncodeRows.Offset[b] =
                c >= 0x400 && c < 0x480 && !lost ? static_cast<std::uint8_t>(c - 0x400) : 0xFF;
        }
        return dos::deOk;
    }

    if (targetMap == nullptr) {
        after = TableStage(TableIndex(target, TableDirection::FromPivot));
        if (!after) return dos::deAccessDenied;
    }
    UseFromUtf8(targetMap != nullptr ? *targetMap : *pivotMap, *after, ends);
    return dos::deOk;
}

void TCodeConverter::PrepareFromUtf8(const UnicodeMap& target, LineEnds ends) {
    UseFromUtf8(target, IdentityStage(), ends);
}

void TCodeConverter::UseFromUtf8(const UnicodeMap& map, const TByteStage& after, LineEnds ends) {
    const TCharEncoder encoder(map);
    Reset(Kind::FromUtf8, ends);
    const auto entry = [&](char32_t c) {
        const TCharEncoder::TResult r = encoder.Encode(c);
        const bool lost = r.Lost || after.Lost[r.Byte] != 0;
        return static_cast<std::uint16_t>(after.Lookup[r.Byte] | (lost ? LostBit : 0));
    };
    for (char32_t c = 0; c < 0x800; ++c)
        TwoByteChars[c] = c < 0x80 ? static_cast<std::uint16_t>(c) : entry(c);
    for (char32_t c : encoder.KnownCharacters()) {
        if (c >= 0x800) OtherChars.emplace_back(c, entry(c));
    }
    DecodeRows = TUtf8DecodeRows{};
    for (std::size_t k = 0; k < 128; ++k) {
        const std::uint16_t result = TwoByteChars[0x400 + k];
        DecodeRows.Cyrillic[128 + k] = static_cast<std::uint8_t>(result);
        if ((result & LostBit) != 0)
            DecodeRows.Lost[k / 8] |= static_cast<std::uint8_t>(1 << k % 8);
    }
}

std::size_t TCodeConverter::MaxOutput(std::size_t count) const {
    std::size_t core = count;
    if (Mode == Kind::ToUtf8) core = count * LongestForm;
    if (Mode == Kind::FromUtf8) core = count + Pending.size();
    return (Ends == LineEnds::Dos ? 2 : 1) * core + Slack;
}

std::size_t TCodeConverter::Convert(const std::uint8_t* in, std::size_t count, std::uint8_t* out) {
    // Unix line ends may have to put a CR held from the last block before this block's bytes.
    if (Ends == LineEnds::Unix) return ToUnixEnds(out, Core(in, count, out + 1));
    const std::size_t n = Core(in, count, out);
    return Ends == LineEnds::Dos ? ToDosEnds(out, n) : n;
}

std::size_t TCodeConverter::Finish(std::uint8_t* out) {
    std::uint8_t* core = Ends == LineEnds::Unix ? out + 1 : out;
    std::size_t n = 0;
    if (Mode == Kind::FromUtf8 && PendingLength > 0) {
        // A sequence cut by the end of the file.
        core[n++] = '?';
        ++LostCount;
        PendingLength = 0;
    }
    if (Ends == LineEnds::Dos) return ToDosEnds(out, n);
    if (Ends != LineEnds::Unix) return n;
    n = ToUnixEnds(out, n);
    if (HeldCr) out[n++] = '\r';
    HeldCr = false;
    return n;
}

std::size_t TCodeConverter::Core(const std::uint8_t* in, std::size_t count, std::uint8_t* out) {
    switch (Mode) {
    case Kind::Bytes:
        if (CountsLost)
            LostCount += TranslateBlockCounting(Bytes.Lookup, Bytes.Lost, in, out, count);
        else
            TranslateBlock(Bytes.Lookup, in, out, count);
        return count;
    case Kind::ToUtf8: return EncodeUtf8(in, count, out);
    case Kind::FromUtf8: return DecodeUtf8(in, count, out);
    }
    return 0;
}

std::size_t TCodeConverter::EncodeUtf8(const std::uint8_t* in, std::size_t count,
                                       std::uint8_t* out) {
    // The vector path takes what it can; a stretch it leaves goes byte by byte, each storing
    // four bytes and moving on by its form's length (MaxOutput leaves room for the last store).
    std::uint8_t* w = out;
    std::uint64_t lost = 0;
    for (std::size_t i = 0; i < count;) {
        i += EncodeUtf8Vector(EncodeRows, in + i, count - i, w);
        for (const std::size_t stop = std::min(count, i + 32); i < stop; ++i) {
            const std::uint64_t form = Utf8Forms[in[i]];
            const auto bytes = static_cast<std::uint32_t>(form);
            std::memcpy(w, &bytes, 4);
            w += form >> 32 & 0xFF;
            lost += form >> 40;
        }
    }
    LostCount += lost;
    return static_cast<std::size_t>(w - out);
}

std::uint8_t TCodeConverter::FromCharacter(char32_t c) {
    std::uint16_t result = '?' | LostBit;
    if (c < 0x800) {
        result = TwoByteChars[c];
    } else if (c != Invalid) {
        const auto at =
            std::lower_bound(OtherChars.begin(), OtherChars.end(), c,
                             [](const auto& entry, char32_t v) { return entry.first < v; });
        if (at != OtherChars.end() && at->first == c) result = at->second;
    }
    LostCount += result >> 8;
    return static_cast<std::uint8_t>(result);
}

std::size_t TCodeConverter::DecodeUtf8(const std::uint8_t* in, std::size_t count,
                                       std::uint8_t* out) {
    std::uint8_t* w = out;
    std::size_t i = 0;
    // The first character of the stream (a byte-order mark there is dropped) and a character
    // cut at the end of the last block are decoded from a copy of their bytes.
    while ((AtStart || PendingLength > 0) && i < count) {
        std::array<std::uint8_t, 4> window = Pending;
        const std::size_t held = PendingLength;
        const std::size_t more = std::min(count - i, window.size() - held);
        std::memcpy(window.data() + held, in + i, more);
        char32_t c = 0;
        const std::size_t used = DecodeOne(window.data(), held + more, c);
        if (used == 0) {
            Pending = window;
            PendingLength = held + more;
            return static_cast<std::size_t>(w - out);
        }
        i += used - held;
        PendingLength = 0;
        if (!(AtStart && c == 0xFEFF)) *w++ = FromCharacter(c);
        AtStart = false;
    }
    std::size_t stop = 0;
    while (i < count) {
        // The vector path takes what it can, from a character on; a stretch it leaves goes
        // character by character.
        if (i >= stop) {
            i += DecodeUtf8Vector(DecodeRows, in + i, count - i, w, LostCount);
            stop = i + 32;
            if (i >= count) break;
        }
        const std::uint8_t b = in[i];
        if (b < 0x80) {
            *w++ = b;
            ++i;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF && i + 1 < count && IsContinuation(in[i + 1])) {
            const std::uint16_t result = TwoByteChars[(b & 0x1Fu) << 6 | (in[i + 1] & 0x3Fu)];
            *w++ = static_cast<std::uint8_t>(result);
            LostCount += result >> 8;
            i += 2;
            continue;
        }
        char32_t c = 0;
        const std::size_t used = DecodeOne(in + i, count - i, c);
        if (used == 0) {
            PendingLength = count - i;
            std::memcpy(Pending.data(), in + i, PendingLength);
            break;
        }
        *w++ = FromCharacter(c);
        i += used;
    }
    return static_cast<std::size_t>(w - out);
}

std::size_t TCodeConverter::ToUnixEnds(std::uint8_t* out, std::size_t count) {
    // The block stands at out + 1; it moves down over the CRs it loses, so that writing never
    // passes reading.
    if (count == 0) return 0;
    const std::uint8_t* r = out + 1;
    const std::uint8_t* end = r + count;
    std::uint8_t* w = out;
    if (HeldCr && *r != '\n') *w++ = '\r';
    HeldCr = false;
    for (; r < end; ++r) {
        if (*r == '\r') {
            if (r + 1 == end) {
                HeldCr = true;
                break;
            }
            if (r[1] == '\n') continue;
        }
        *w++ = *r;
    }
    return static_cast<std::size_t>(w - out);
}

std::size_t TCodeConverter::ToDosEnds(std::uint8_t* out, std::size_t count) {
    std::size_t added = 0;
    const bool crBeforeBlock = LastWasCr;
    bool lastCr = LastWasCr;
    for (std::size_t i = 0; i < count; ++i) {
        if (out[i] == '\n' && !lastCr) ++added;
        lastCr = out[i] == '\r';
    }
    if (count > 0) LastWasCr = lastCr;
    if (added == 0) return count;
    // Spread from the end, so that every byte moves up before its place is written.
    std::size_t w = count + added;
    for (std::size_t i = count; i-- > 0;) {
        const std::uint8_t b = out[i];
        out[--w] = b;
        const bool crBefore = i > 0 ? out[i - 1] == '\r' : crBeforeBlock;
        if (b == '\n' && !crBefore) out[--w] = '\r';
    }
    return count + added;
}
