#pragma once
// The memory of a directory view's entries: nodes of one size, carved from blocks that grow
// with the directory, given back to a free list for the view's next entries, and released all
// at once with the view.

#include <cstddef>
#include <memory>
#include <memory_resource>
#include <vector>

namespace dos {

class NodePool : public std::pmr::memory_resource {
public:
    NodePool() = default;
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;
    ~NodePool() override = default;

    // The owner is going: its nodes are released with the blocks, not one by one.
    void Dropping() { Dropped = true; }

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
    [[nodiscard]] bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::size_t NodeSize = 0;
    std::vector<std::unique_ptr<std::byte[]>> Blocks;
    std::size_t BlockNodes = 0; // nodes in the last block
    std::size_t UsedNodes = 0;  // of them given out
    void* Free = nullptr;
    bool Dropped = false;
};

} // namespace dos
