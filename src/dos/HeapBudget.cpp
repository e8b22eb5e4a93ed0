/*
 * Keeps a running account of heap bytes against a fixed limit, so that memory can run out at a
 * chosen point. Allocation charges the account before it calls malloc, and freeing gives the bytes
 * back; the caller passes the size again, as no block records its own. The first use of the
 * account reads the limit from the environment.
 */
#include "dos/Dos.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace dos {

namespace {

constexpr std::int64_t DefaultBudget = 256LL * 1024 * 1024;
constexpr std::int64_t LowMemoryBytes = 4096;

struct Budget {
    std::int64_t Limit = DefaultBudget;
    std::int64_t Used = 0;
    bool Ready = false;
};

Budget TheBudget;

Budget& Account() {
    if (!TheBudget.Ready) BudgetReset();
    return TheBudget;
}

std::int64_t LimitFromEnvironment() {
    const char* text = std::getenv("RUX_HEAP_BYTES");
    if (text == nullptr || *text == '\0') return DefaultBudget;
    std::int64_t value = 0;
    const char* end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    // Text that is not wholly a number, such as "64k", gives the default; 0 is accepted and leaves
    // nothing to allocate.
    if (ec != std::errc() || ptr != end || value < 0) return DefaultBudget;
    return value;
}

} // namespace

void BudgetReset() {
    TheBudget.Limit = LimitFromEnvironment();
    TheBudget.Used = 0;
    TheBudget.Ready = true;
}

std::int64_t MemAvail() {
    const Budget& b = Account();
    return b.Used >= b.Limit ? 0 : b.Limit - b.Used;
}

std::int64_t MaxAvail() {
    return MemAvail();
}

bool LowMemory() {
    return MemAvail() < LowMemoryBytes;
}

bool BudgetCharge(std::size_t bytes) {
    Budget& b = Account();
    if (static_cast<std::uint64_t>(bytes) > static_cast<std::uint64_t>(MemAvail())) return false;
    b.Used += static_cast<std::int64_t>(bytes);
    return true;
}

void BudgetRelease(std::size_t bytes) {
    Budget& b = Account();
    b.Used -= static_cast<std::int64_t>(bytes);
    if (b.Used < 0) b.Used = 0;
}

void* BudgetAlloc(std::size_t bytes) {
    if (!BudgetCharge(bytes)) return nullptr;
    // malloc(0) may return null, which callers would take for a lack of memory.
    void* block = std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) BudgetRelease(bytes);
    return block;
}

void BudgetFree(void* block, std::size_t bytes) {
    if (block == nullptr) return;
    std::free(block);
    BudgetRelease(bytes);
}

} // namespace dos
