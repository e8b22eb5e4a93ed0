/*
 * Replaces each byte by its entry in a 256-byte table and, in the counting form, adds up the flags
 * of the bytes replaced. Where the processor has AVX2, whole groups of 32 bytes go through
 * TranslateAvx2, which returns how many bytes it did; the scalar loops finish the rest, or do
 * everything without AVX2. For both ways to agree, the table must map bytes below 128 to
 * themselves and flag none of them, since the AVX2 loop does not look those entries up.
 */
#include "recode/TranslateBlock.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define RUX_TRANSLATE_AVX2 1
#endif

namespace {

void TranslateScalar(const ByteLookup& lookup, const std::uint8_t* in, std::uint8_t* out,
                     std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        out[i] = lookup[in[i]];
}

// Input and output must not overlap: in[i] is read again for its flag after out[i] is written.
std::uint64_t TranslateCountingScalar(const ByteLookup& lookup, const LostFlags& lost,
                                      const std::uint8_t* in, std::uint8_t* out,
                                      std::size_t count) {
    std::uint64_t lostCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        out[i] = lookup[in[i]];
        lostCount += lost[in[i]];
    }
    return lostCount;
}

#ifdef RUX_TRANSLATE_AVX2
// Each of the eight rows of the upper half is a 16-entry shuffle table; a byte takes the entry
// of its low nibble from the row its high nibble chooses, and a byte below 128 stays. The lost
// flags are rows of the same kind, looked up only in the rows that hold a flag and summed in
// the same pass.
template <bool Count>
__attribute__((target("avx2"))) std::size_t
TranslateAvx2(const ByteLookup& lookup, const LostFlags* lost, const std::uint8_t* in,
              std::uint8_t* out, std::size_t count, std::uint64_t& lostCount) {
    __m256i rows[8];
    __m256i lostRows[8];
    int lostRowIndex[8];
    int lostRowCount = 0;
    for (int k = 0; k < 8; ++k) {
        const __m128i row =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(lookup.data() + 128 + 16 * k));
        // A shuffle works within each 128-bit half, so both halves get the same 16 entries.
        rows[k] = _mm256_broadcastsi128_si256(row);
        if constexpr (Count) {
            const __m128i flags =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(lost->data() + 128 + 16 * k));
            // Tests whether all 16 flags are zero; such a row is left out, which shortens the
            // inner loop below.
            if (_mm_testz_si128(flags, flags) == 0) {
                lostRows[lostRowCount] = _mm256_broadcastsi128_si256(flags);
                lostRowIndex[lostRowCount++] = k;
            }
        }
    }
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    __m256i sums = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        // The shift works on 16-bit units and brings in bits of the neighbouring byte; the mask
        // removes them.
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        const __m256i low = _mm256_and_si256(v, nibble);
        // Starting from the input is what leaves bytes below 128 as they are, because no row
        // matches them.
        __m256i result = v;
        for (int k = 0; k < 8; ++k) {
            // Byte 0xA3 has high nibble 10 and so matches k = 2; entry 3 of that row is lookup[128
            // + 32 + 3], which is lookup[0xA3].
            const __m256i here =
                _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(8 + k)));
            result = _mm256_blendv_epi8(result, _mm256_shuffle_epi8(rows[k], low), here);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
        if constexpr (Count) {
            __m256i flags = _mm256_setzero_si256();
            for (int r = 0; r < lostRowCount; ++r) {
                const __m256i here = _mm256_cmpeq_epi8(
                    high, _mm256_set1_epi8(static_cast<char>(8 + lostRowIndex[r])));
                flags = _mm256_or_si256(
                    flags, _mm256_and_si256(here, _mm256_shuffle_epi8(lostRows[r], low)));
            }
            // Sums each 8 flag bytes into a 64-bit lane at once, so no count builds up in a single
            // byte and overflows.
            sums = _mm256_add_epi64(sums, _mm256_sad_epu8(flags, _mm256_setzero_si256()));
        }
    }
    if constexpr (Count) {
        alignas(32) std::uint64_t lanes[4];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
        lostCount += lanes[0] + lanes[1] + lanes[2] + lanes[3];
    }
    // Always a multiple of 32: for a count of 70 it is 64, and the caller handles the last 6.
    return i;
}

const bool HasAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

void TranslateBlock(const ByteLookup& lookup, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t count) {
    std::size_t done = 0;
#ifdef RUX_TRANSLATE_AVX2
    std::uint64_t unused = 0;
    // The flags may be null here, because with Count false they are not read.
    if (HasAvx2) done = TranslateAvx2<false>(lookup, nullptr, in, out, count, unused);
#endif
    TranslateScalar(lookup, in + done, out + done, count - done);
}

std::uint64_t TranslateBlockCounting(const ByteLookup& lookup, const LostFlags& lost,
                                     const std::uint8_t* in, std::uint8_t* out, std::size_t count) {
    std::size_t done = 0;
    std::uint64_t lostCount = 0;
#ifdef RUX_TRANSLATE_AVX2
    if (HasAvx2) done = TranslateAvx2<true>(lookup, &lost, in, out, count, lostCount);
#endif
    // Adds the flags of the tail to those of the groups already done.
    return lostCount + TranslateCountingScalar(lookup, lost, in + done, out + done, count - done);
}
