#include "recode/ByteCounts.h"

#include <bit>

namespace detect {

namespace {

// Open addressing from a 24-bit triple to its index in the list.
class TripleIndex {
public:
    explicit TripleIndex(std::size_t most)
        : Keys_(std::bit_ceil(2 * most + 16), Empty), Slots_(Keys_.size()) {}

    /// The slot of the key, and whether it was new.
    std::uint32_t& Find(std::uint32_t key, bool& fresh) {
        const std::size_t mask = Keys_.size() - 1;
        std::size_t at = (key * 2654435761u) & mask;
        while (Keys_[at] != key && Keys_[at] != Empty)
            at = (at + 1) & mask;
        fresh = Keys_[at] == Empty;
        Keys_[at] = key;
        return Slots_[at];
    }

private:
    static constexpr std::uint32_t Empty = 0xFFFFFFFF;
    std::vector<std::uint32_t> Keys_;
    std::vector<std::uint32_t> Slots_;
};

} // namespace

ByteCounts::ByteCounts(std::span<const std::uint8_t> text) {
    // Index of each pair in Pairs_ plus one; 0 for a pair not seen yet.
    std::vector<std::uint32_t> pairSlot(65536, 0);
    TripleIndex triples(text.size());
    unsigned before = ' ';
    unsigned previous = ' ';
    for (const std::uint8_t b : text) {
        ++Bytes_[b];
        std::uint32_t& p = pairSlot[previous << 8 | b];
        if (p == 0) {
            Pairs_.push_back({static_cast<std::uint8_t>(previous), b, 0});
            p = static_cast<std::uint32_t>(Pairs_.size());
        }
        ++Pairs_[p - 1].Count;
        bool fresh = false;
        std::uint32_t& t = triples.Find(before << 16 | previous << 8 | b, fresh);
        if (fresh) {
            Triples_.push_back(
                {static_cast<std::uint8_t>(before), static_cast<std::uint8_t>(previous), b, 0});
            t = static_cast<std::uint32_t>(Triples_.size() - 1);
        }
        ++Triples_[t].Count;
        before = previous;
        previous = b;
    }
    for (int b = 128; b < 256; ++b) {
        if (Bytes_[static_cast<std::size_t>(b)] != 0) High_.push_back(static_cast<std::uint8_t>(b));
    }
}

} // namespace detect
