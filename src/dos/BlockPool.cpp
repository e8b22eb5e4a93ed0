#include "dos/BlockPool.h"

#include "dos/Dos.h"

#include <cassert>
#include <cstdlib>
#include <sys/mman.h>

namespace dos {

namespace {

constexpr std::size_t Alignment = 64;

std::size_t Rounded(std::size_t bytes) {
    return (bytes + Alignment - 1) / Alignment * Alignment;
}

std::uintptr_t SlabKey(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) & ~(BlockPool::SlabBytes - 1);
}

} // namespace

BlockPool::~BlockPool() {
    for (const Slab& slab : Slabs) {
        assert(slab.Live == 0);
        ::munmap(slab.Base, SlabBytes);
    }
}

bool BlockPool::NewSlab() {
    // Aligned to its size, so that a block finds its slab from its address, and so that the
    // host can back it with huge pages: one fault for the slab instead of one per page.
    const std::size_t span = 2 * SlabBytes;
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return false;
    auto* start = static_cast<std::uint8_t*>(raw);
    auto* base = reinterpret_cast<std::uint8_t*>(SlabKey(start + SlabBytes - 1));
    if (base > start) ::munmap(start, static_cast<std::size_t>(base - start));
    if (base + SlabBytes < start + span)
        ::munmap(base + SlabBytes, static_cast<std::size_t>(start + span - (base + SlabBytes)));
    static_cast<void>(::madvise(base, SlabBytes, MADV_HUGEPAGE));
    SlabAt.emplace(reinterpret_cast<std::uintptr_t>(base), Slabs.size());
    Slabs.push_back({base, 0, 0});
    return true;
}

void* BlockPool::Take(std::size_t bytes) {
    if (bytes > SlabBytes) return BudgetAlloc(bytes);
    if (!BudgetCharge(bytes)) return nullptr;
    const std::size_t size = Rounded(bytes == 0 ? 1 : bytes);
    if (Slabs.empty() || Slabs[Current].Used + size > SlabBytes) {
        if (!Empty.empty()) {
            Current = Empty.back();
            Empty.pop_back();
        } else if (NewSlab()) {
            Current = Slabs.size() - 1;
        } else {
            BudgetRelease(bytes);
            return nullptr;
        }
    }
    Slab& slab = Slabs[Current];
    std::uint8_t* block = slab.Base + slab.Used;
    slab.Used += size;
    ++slab.Live;
    return block;
}

void BlockPool::Give(void* block, std::size_t bytes) {
    if (block == nullptr) return;
    if (bytes > SlabBytes) {
        BudgetFree(block, bytes);
        return;
    }
    BudgetRelease(bytes);
    const auto at = SlabAt.find(SlabKey(block));
    assert(at != SlabAt.end());
    if (at == SlabAt.end()) return;
    Slab& slab = Slabs[at->second];
    assert(slab.Live > 0);
    if (--slab.Live > 0) return;
    // An empty slab starts again from its beginning; the current one goes on being filled.
    slab.Used = 0;
    if (at->second != Current) Empty.push_back(at->second);
}

} // namespace dos
