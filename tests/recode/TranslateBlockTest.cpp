/*
 * Checks TranslateBlock and TranslateBlockCounting against a plain table lookup done one byte at a
 * time. One random table, one input and one set of flags serve each combination of start offset,
 * length and flags. Without flags the plain form runs and the count stays 0; with them the
 * returned count must equal the sum of the flags of the bytes read.
 */
#include "recode/TranslateBlock.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

TEST(TranslateBlockTest, MatchesTheTableForEveryLengthAndAlignment) {
    std::mt19937 random(5120);
    ByteLookup lookup;
    for (int b = 0; b < 256; ++b) {
        // The upper half goes anywhere, below 128 as well; the lower half stays.
        lookup[static_cast<std::size_t>(b)] =
            b < 128 ? static_cast<std::uint8_t>(b) : static_cast<std::uint8_t>(random());
    }
    // The farthest read is offset 31 plus count 269, which is exactly 300, so a larger pair needs
    // a longer input.
    std::vector<std::uint8_t> in(300);
    for (auto& byte : in)
        byte = static_cast<std::uint8_t>(random());
    for (int b = 0; b < 256; ++b)
        in[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);

    // Lost flags in some rows only, as a real table has them; and in none.
    LostFlags lostFlags{};
    // The rows that can hold flags are 0x90, 0xC0 and 0xF0, since 9, 12 and 15 divide by 3.
    for (int b = 128; b < 256; ++b)
        lostFlags[static_cast<std::size_t>(b)] = (b >> 4) % 3 == 0 && random() % 2 == 0;
    const LostFlags none{};
    const LostFlags& lost = lostFlags;

    for (std::size_t offset : {0u, 1u, 7u, 31u}) {
        for (std::size_t count : {0u, 1u, 31u, 32u, 33u, 64u, 255u, 269u}) {
            for (const LostFlags* flags : {static_cast<const LostFlags*>(nullptr), &lost, &none}) {
                // The extra byte keeps out[count] inside the vector, and the 0xEE filling shows a
                // write beyond the block.
                std::vector<std::uint8_t> out(in.size() + 1, 0xEE);
                std::uint64_t counted = 0;
                if (flags == nullptr)
                    TranslateBlock(lookup, in.data() + offset, out.data(), count);
                else
                    counted = TranslateBlockCounting(lookup, *flags, in.data() + offset, out.data(),
                                                     count);
                std::uint64_t expected = 0;
                for (std::size_t i = 0; i < count; ++i) {
                    ASSERT_EQ(out[i], lookup[in[offset + i]]) << offset << " " << count << " " << i;
                    if (flags != nullptr) expected += (*flags)[in[offset + i]];
                }
                EXPECT_EQ(counted, expected) << offset << " " << count;
                EXPECT_EQ(out[count], 0xEE) << "wrote past the block";
            }
        }
    }
}

} // namespace
