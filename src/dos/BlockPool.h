#pragma once
/// Blocks for data on its way through memory (the recode engine's chunks), charged to the heap
/// budget while they are used and kept for reuse when they are given back. A long copy then
/// touches fresh memory only as far as its largest batch reaches, instead of faulting in new
/// pages for every block it reads.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dos {

class BlockPool {
public:
    /// The host memory is taken in slabs of this size; a larger block is allocated on its own.
    static constexpr std::size_t SlabBytes = std::size_t{2} << 20;

    BlockPool() = default;
    /// Every block must have been given back.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    /// A block of at least that many bytes, charged to the heap budget; null when the budget
    /// (or the host) refuses it.
    [[nodiscard]] void* Take(std::size_t bytes);
    /// Gives back a block taken with that size.
    void Give(void* block, std::size_t bytes);
    /// Host memory the pool keeps, in bytes.
    [[nodiscard]] std::size_t Kept() const { return Slabs.size() * SlabBytes; }

private:
    struct Slab {
        std::uint8_t* Base = nullptr;
        std::size_t Used = 0; ///< bytes handed out from the start since it was last empty
        std::size_t Live = 0; ///< blocks not given back
    };
    bool NewSlab();

    std::vector<Slab> Slabs;
    std::unordered_map<std::uintptr_t, std::size_t> SlabAt;
    std::vector<std::size_t> Empty;
    std::size_t Current = 0;
};

} // namespace dos
