/*
 * Serves allocations of one rounded size from growing blocks and a free list, and passes other
 * sizes to the heap. Allocation and release apply the same size test, so memory goes back where it
 * came from.
 */
#include "dos/NodePool.h"

#include <algorithm>
#include <new>

namespace dos {

namespace {

constexpr std::size_t FirstBlockNodes = 32;
constexpr std::size_t LargestBlockNodes = 4096;

} // namespace

void* NodePool::do_allocate(std::size_t bytes, std::size_t alignment) {
    constexpr std::size_t Align = alignof(std::max_align_t);
    // The first fitting request fixes the node size; with an alignment of 16, 40 bytes become 48.
    if (NodeSize == 0 && alignment <= Align && bytes >= sizeof(void*))
        NodeSize = (bytes + Align - 1) / Align * Align;
    // Anything else than a node comes from the heap as it is.
    if (alignment > Align || NodeSize == 0 || (bytes + Align - 1) / Align * Align != NodeSize)
        return ::operator new(bytes, std::align_val_t(alignment));
    if (Free != nullptr) {
        void* node = Free;
        // A free node holds the link to the next one in its own first bytes.
        Free = *static_cast<void**>(node);
        return node;
    }
    if (UsedNodes == BlockNodes) {
        // Blocks double from 32 nodes up to 4096.
        BlockNodes = Blocks.empty() ? FirstBlockNodes : std::min(BlockNodes * 2, LargestBlockNodes);
        Blocks.push_back(std::make_unique<std::byte[]>(BlockNodes * NodeSize));
        UsedNodes = 0;
    }
    return Blocks.back().get() + NodeSize * UsedNodes++;
}

void NodePool::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
    constexpr std::size_t Align = alignof(std::max_align_t);
    if (alignment > Align || NodeSize == 0 || (bytes + Align - 1) / Align * Align != NodeSize) {
        ::operator delete(p, std::align_val_t(alignment));
        return;
    }
    if (Dropped) return;
    *static_cast<void**>(p) = Free;
    Free = p;
}

} // namespace dos
