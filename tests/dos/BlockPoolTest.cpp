/*
 * Checks that dos::BlockPool charges a block to the heap budget while it is held and hands its
 * memory out again afterwards. The fixture puts a budget in RUX_HEAP_BYTES and resets the
 * accounting, so that MemAvail can be compared with exact figures.
 */
#include "dos/BlockPool.h"
#include "dos/Dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

class BlockPoolTest : public ::testing::Test {
protected:
    void SetUp() override { UseBudget("1000000"); }
    void TearDown() override {
        ::unsetenv("RUX_HEAP_BYTES");
        // Without this reset a later test would start with the small budget of this one.
        dos::BudgetReset();
    }
    static void UseBudget(const char* bytes) {
        ::setenv("RUX_HEAP_BYTES", bytes, 1);
        dos::BudgetReset();
    }
};

TEST_F(BlockPoolTest, BlocksAreChargedWhileHeldAndTheirMemoryIsUsedAgain) {
    dos::BlockPool pool;
    std::vector<void*> first;
    for (int i = 0; i < 10; ++i) {
        void* block = pool.Take(61440);
        ASSERT_NE(block, nullptr);
        std::memset(block, i, 61440);
        first.push_back(block);
    }
    EXPECT_EQ(dos::MemAvail(), 1000000 - 10 * 61440);
    // Read while all ten blocks are out, so an equal figure later means the second batch needed no
    // more.
    const std::size_t kept = pool.Kept();
    for (void* block : first)
        pool.Give(block, 61440);
    EXPECT_EQ(dos::MemAvail(), 1000000);
    // A second batch of the same size takes the same memory, nothing more from the host.
    std::vector<void*> second;
    for (int i = 0; i < 10; ++i)
        second.push_back(pool.Take(61440));
    // Comparing vectors compares order too: the block given back first is taken first.
    EXPECT_EQ(second, first);
    EXPECT_EQ(pool.Kept(), kept);
    for (void* block : second)
        pool.Give(block, 61440);
}

TEST_F(BlockPoolTest, TheBudgetDecidesAndABlockLargerThanASlabStandsAlone) {
    // Room for one block: 100000 - 61440 leaves 38560, too little for a second.
    UseBudget("100000");
    dos::BlockPool pool;
    void* a = pool.Take(61440);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool.Take(61440), nullptr) << "over the budget";
    EXPECT_EQ(dos::MemAvail(), 100000 - 61440);
    pool.Give(a, 61440);

    UseBudget("8000000");
    const std::size_t big = dos::BlockPool::SlabBytes + 1;
    void* b = pool.Take(big);
    ASSERT_NE(b, nullptr);
    std::memset(b, 1, big);
    EXPECT_EQ(dos::MemAvail(), 8000000 - static_cast<std::int64_t>(big));
    pool.Give(b, big);
    EXPECT_EQ(dos::MemAvail(), 8000000);
}

} // namespace
