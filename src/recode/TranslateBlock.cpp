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

#ifdef RUX_TRANSLATE_AVX2
// Each of the eight rows of the upper half is a 16-entry shuffle table; a byte takes the entry
// of its low nibble from the row its high nibble chooses, and a byte below 128 stays.
__attribute__((target("avx2"))) std::size_t TranslateAvx2(const ByteLookup& lookup,
                                                          const std::uint8_t* in, std::uint8_t* out,
                                                          std::size_t count) {
    __m256i rows[8];
    for (int k = 0; k < 8; ++k) {
        const __m128i row =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(lookup.data() + 128 + 16 * k));
        rows[k] = _mm256_broadcastsi128_si256(row);
    }
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    std::size_t i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        const __m256i low = _mm256_and_si256(v, nibble);
        __m256i result = v;
        for (int k = 0; k < 8; ++k) {
            const __m256i here =
                _mm256_cmpeq_epi8(high, _mm256_set1_epi8(static_cast<char>(8 + k)));
            result = _mm256_blendv_epi8(result, _mm256_shuffle_epi8(rows[k], low), here);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), result);
    }
    return i;
}

const bool HasAvx2 = __builtin_cpu_supports("avx2");
#endif

} // namespace

void TranslateBlock(const ByteLookup& lookup, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t count) {
    std::size_t done = 0;
#ifdef RUX_TRANSLATE_AVX2
    if (HasAvx2) done = TranslateAvx2(lookup, in, out, count);
#endif
    TranslateScalar(lookup, in + done, out + done, count - done);
}
