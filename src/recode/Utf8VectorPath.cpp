#include "recode/Utf8VectorPath.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define RUX_UTF8_AVX2 1
#endif

namespace {

#ifdef RUX_UTF8_AVX2

#define RUX_AVX2 __attribute__((target("avx2,popcnt")))

// Shuffle indices that keep, of eight pairs of bytes, the first byte of each pair and the
// second byte of the pairs whose bit is set.
struct TPairTable {
    alignas(16) std::uint8_t Index[256][16];
};
constexpr TPairTable MakePairTable() {
    TPairTable table{};
    for (int mask = 0; mask < 256; ++mask) {
        int n = 0;
        for (int j = 0; j < 8; ++j) {
            table.Index[mask][n++] = static_cast<std::uint8_t>(2 * j);
            if ((mask >> j & 1) != 0) table.Index[mask][n++] = static_cast<std::uint8_t>(2 * j + 1);
        }
        while (n < 16)
            table.Index[mask][n++] = 0x80;
    }
    return table;
}
constexpr TPairTable PairTable = MakePairTable();

// Shuffle indices that keep, of eight bytes, those whose bit is set: of the low half of a
// 16-byte lane, and of its high half.
struct TKeepTable {
    alignas(8) std::uint8_t Index[2][256][8];
};
constexpr TKeepTable MakeKeepTable() {
    TKeepTable table{};
    for (int half = 0; half < 2; ++half) {
        for (int mask = 0; mask < 256; ++mask) {
            int n = 0;
            for (int j = 0; j < 8; ++j) {
                if ((mask >> j & 1) != 0)
                    table.Index[half][mask][n++] = static_cast<std::uint8_t>(8 * half + j);
            }
        }
    }
    return table;
}
constexpr TKeepTable KeepTable = MakeKeepTable();

// The upper half of a 256-entry table as eight rows of 16 entries, each in both lanes.
RUX_AVX2 inline void LoadRows(const std::uint8_t* table, __m256i rows[8]) {
    for (int k = 0; k < 8; ++k) {
        rows[k] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + 128 + 16 * k)));
    }
}

// Each byte with its high bit set takes the entry of its low nibble from the row that its high
// nibble chooses; the others keep `fallback`.
RUX_AVX2 inline __m256i Lookup(const __m256i rows[8], __m256i high, __m256i low, __m256i fallback) {
    __m256i result = fallback;
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        const __m256i here = _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(8 + k)));
        result = _mm256_blendv_epi8(result, _mm256_shuffle_epi8(rows[k], low), here);
    }
    return result;
}

RUX_AVX2 std::size_t EncodeAvx2(const TUtf8EncodeRows& t, const std::uint8_t* in, std::size_t count,
                                std::uint8_t*& out) {
    __m256i offsets[8];
    LoadRows(t.Offset.data(), offsets);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i zero = _mm256_setzero_si256();
    std::uint8_t* w = out;
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        const __m256i low = _mm256_and_si256(v, nibble);
        const __m256i offset = Lookup(offsets, high, low, zero);
        const __m256i upper = _mm256_cmpgt_epi8(zero, v);
        // A character outside U+0400..U+047F leaves this block to the caller.
        const __m256i other = _mm256_and_si256(upper, _mm256_cmpgt_epi8(zero, offset));
        if (_mm256_testz_si256(other, other) == 0) break;
        // U+0400 + k is D0 | k >> 6, 80 | k & 3F.
        const __m256i lead =
            _mm256_or_si256(_mm256_set1_epi8(static_cast<char>(0xD0)),
                            _mm256_and_si256(_mm256_srli_epi16(offset, 6), _mm256_set1_epi8(1)));
        const __m256i first = _mm256_blendv_epi8(v, lead, upper);
        const __m256i second = _mm256_or_si256(_mm256_set1_epi8(static_cast<char>(0x80)),
                                               _mm256_and_si256(offset, _mm256_set1_epi8(0x3F)));
        const auto twoBytes = static_cast<std::uint32_t>(_mm256_movemask_epi8(upper));
        const __m256i lo = _mm256_unpacklo_epi8(first, second);
        const __m256i hi = _mm256_unpackhi_epi8(first, second);
        const __m128i groups[4] = {_mm256_castsi256_si128(lo), _mm256_castsi256_si128(hi),
                                   _mm256_extracti128_si256(lo, 1),
                                   _mm256_extracti128_si256(hi, 1)};
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            const unsigned mask = twoBytes >> (8 * g) & 0xFF;
            const __m128i index =
                _mm_load_si128(reinterpret_cast<const __m128i*>(PairTable.Index[mask]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(w), _mm_shuffle_epi8(groups[g], index));
            w += 8 + __builtin_popcount(mask);
        }
    }
    out = w;
    return i;
}

RUX_AVX2 std::size_t DecodeAvx2(const TUtf8DecodeRows& t, const std::uint8_t* in, std::size_t count,
                                std::uint8_t*& out, std::uint64_t& lost) {
    // U+0400 + k is D0 | k >> 6, 80 | k & 3F: row k >> 4 of the table is chosen by bit 0 of the
    // lead and bits 4 and 5 of the continuation byte, its entry by the continuation's low nibble.
    __m256i rows[8];
    LoadRows(t.Cyrillic.data(), rows);
    const __m256i lostBits = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.Lost.data())));
    const bool anyLost = _mm256_testz_si256(lostBits, lostBits) == 0;
    // Where exactly the lost characters become bytes below 128 (a "?" or a Latin look-alike),
    // the bytes below 128 made of leads are the lost characters.
    bool lostBelow128 = true;
    for (std::size_t q = 0; q < 4; ++q) {
        const auto below = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(t.Cyrillic.data() + 128 + 32 * q))));
        std::uint32_t flags = 0;
        std::memcpy(&flags, t.Lost.data() + 4 * q, 4);
        lostBelow128 = lostBelow128 && below == flags;
    }
    const __m256i bitOf =
        _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                         32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    const __m256i seven = _mm256_set1_epi8(7);
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i belowC0 = _mm256_set1_epi8(-64);
    const __m256i leadBits = _mm256_set1_epi8(-2);
    const __m256i leadValue = _mm256_set1_epi8(static_cast<char>(0xD0));
    std::uint8_t* w = out;
    std::size_t i = 0;
    // 1 when the last round ended with a lead: its continuation byte, the first of this round,
    // was taken with it. Rounds always move on by 32 bytes, so that the next loads never wait
    // for this round's bytes.
    std::uint32_t carried = 0;
    for (; i + 33 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i + 1));
        const __m256i lead = _mm256_cmpeq_epi8(_mm256_and_si256(v, leadBits), leadValue);
        const auto above127 = static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
        const auto leads = static_cast<std::uint32_t>(_mm256_movemask_epi8(lead));
        const auto continuations =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(belowC0, v)));
        const auto nextContinuations =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(belowC0, next)));
        // Every byte above 127 is a lead D0 or D1 or a continuation byte; byte j + 1 is a
        // continuation exactly when byte j is a lead, and the first byte exactly when the last
        // round ended with a lead.
        if ((leads | continuations) != above127 || leads != nextContinuations ||
            (continuations & 1) != carried) {
            break;
        }

        const __m256i low = _mm256_and_si256(next, nibble);
        const __m256i bit4 = _mm256_slli_epi16(next, 3);
        const __m256i bit5 = _mm256_slli_epi16(next, 2);
        const __m256i odd = _mm256_slli_epi16(v, 7);
        const __m256i pair0 = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[0], low),
                                                 _mm256_shuffle_epi8(rows[1], low), bit4);
        const __m256i pair1 = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[2], low),
                                                 _mm256_shuffle_epi8(rows[3], low), bit4);
        const __m256i pair2 = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[4], low),
                                                 _mm256_shuffle_epi8(rows[5], low), bit4);
        const __m256i pair3 = _mm256_blendv_epi8(_mm256_shuffle_epi8(rows[6], low),
                                                 _mm256_shuffle_epi8(rows[7], low), bit4);
        const __m256i cyrillic = _mm256_blendv_epi8(_mm256_blendv_epi8(pair0, pair1, bit5),
                                                    _mm256_blendv_epi8(pair2, pair3, bit5), odd);
        const __m256i result = _mm256_blendv_epi8(v, cyrillic, lead);

        if (anyLost && lostBelow128) {
            lost += static_cast<std::uint64_t>(__builtin_popcount(
                leads & ~static_cast<std::uint32_t>(_mm256_movemask_epi8(result))));
        } else if (anyLost) {
            // Byte k / 8 of the lost bits, and in it bit k % 8, for k = (lead & 1) << 6 | the
            // continuation's low six bits.
            const __m256i byteIndex =
                _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi16(next, 3), seven),
                                _mm256_slli_epi16(_mm256_and_si256(v, one), 3));
            const __m256i bits =
                _mm256_and_si256(_mm256_shuffle_epi8(lostBits, byteIndex),
                                 _mm256_shuffle_epi8(bitOf, _mm256_and_si256(next, seven)));
            const auto lostHere =
                ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bits, zero))) &
                leads;
            lost += static_cast<std::uint64_t>(__builtin_popcount(lostHere));
        }
        const std::uint32_t keep = ~continuations;
        const __m128i lanes[2] = {_mm256_castsi256_si128(result),
                                  _mm256_extracti128_si256(result, 1)};
#pragma GCC unroll 4
        for (int g = 0; g < 4; ++g) {
            const unsigned mask = keep >> (8 * g) & 0xFF;
            const __m128i shuffle =
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(KeepTable.Index[g % 2][mask]));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(w),
                             _mm_shuffle_epi8(lanes[g / 2], shuffle));
            w += __builtin_popcount(mask);
        }
        carried = leads >> 31;
    }
    out = w;
    return i + carried;
}

const bool HasAvx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");

#endif

} // namespace

std::size_t EncodeUtf8Vector(const TUtf8EncodeRows& rows, const std::uint8_t* in, std::size_t count,
                             std::uint8_t*& out) {
#ifdef RUX_UTF8_AVX2
    if (HasAvx2) return EncodeAvx2(rows, in, count, out);
#endif
    static_cast<void>(rows);
    static_cast<void>(in);
    static_cast<void>(count);
    static_cast<void>(out);
    return 0;
}

std::size_t DecodeUtf8Vector(const TUtf8DecodeRows& rows, const std::uint8_t* in, std::size_t count,
                             std::uint8_t*& out, std::uint64_t& lost) {
#ifdef RUX_UTF8_AVX2
    if (HasAvx2) return DecodeAvx2(rows, in, count, out, lost);
#endif
    static_cast<void>(rows);
    static_cast<void>(in);
    static_cast<void>(count);
    static_cast<void>(out);
    static_cast<void>(lost);
    return 0;
}
