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
    std::vector<std::uint8_t> in(300);
    for (auto& byte : in)
        byte = static_cast<std::uint8_t>(random());
    for (int b = 0; b < 256; ++b)
        in[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);

    for (std::size_t offset : {0u, 1u, 7u, 31u}) {
        for (std::size_t count : {0u, 1u, 31u, 32u, 33u, 64u, 255u, 269u}) {
            std::vector<std::uint8_t> out(in.size() + 1, 0xEE);
            TranslateBlock(lookup, in.data() + offset, out.data(), count);
            for (std::size_t i = 0; i < count; ++i) {
                ASSERT_EQ(out[i], lookup[in[offset + i]]) << offset << " " << count << " " << i;
            }
            EXPECT_EQ(out[count], 0xEE) << "wrote past the block";
        }
    }
}

} // namespace
