#include "recode/ByteCounts.h"

#include <algorithm>
#include <bit>

namespace detect {

namespace {

// The triples of a text counted by open addressing, kept at most half full. The table stays
// with the thread from one text to the next: a slot belongs to the current text only when
// it carries the text's stamp, so that nothing is cleared between texts.
class TripleTable {
public:
    /// Starts a text of `length` bytes.
    void Start(std::size_t length) {
        Resize(std::bit_ceil(std::min(2 * length + 16, MostFirstSize)));
        Order_.clear();
    }

    void Add(std::uint32_t key) {
        const std::uint32_t tag = Stamp_ << KeyBits | key;
        for (std::size_t at = Home(key);; at = (at + 1) & Mask_) {
            Slot& slot = Slots_[at];
            if (slot.Tag == tag) {
                ++slot.Count;
                return;
            }
            if (slot.Tag >> KeyBits != Stamp_) {
                slot = {tag, 1};
                Order_.push_back(static_cast<std::uint32_t>(at));
                if (2 * Order_.size() > Mask_ + 1) Grow();
                return;
            }
        }
    }

    /// Appends the triples in the order they first occurred.
    void Finish(std::vector<ByteCounts::Triple>& triples) const {
        triples.reserve(Order_.size());
        for (const std::uint32_t at : Order_) {
            const Slot& slot = Slots_[at];
            triples.push_back({static_cast<std::uint8_t>(slot.Tag >> 16),
                               static_cast<std::uint8_t>(slot.Tag >> 8),
                               static_cast<std::uint8_t>(slot.Tag), slot.Count});
        }
    }

private:
    static constexpr int KeyBits = 24;
    static constexpr std::uint32_t KeyMask = (1u << KeyBits) - 1;
    static constexpr std::uint32_t LastStamp = 0xFF;
    // Room for every triple of a text up to a few kilobytes, where most are different; the
    // table grows for longer texts, which repeat more of their triples.
    static constexpr std::size_t MostFirstSize = 16384;

    struct Slot {
        /// The stamp of the text above KeyBits, the key below.
        std::uint32_t Tag = 0;
        std::uint32_t Count = 0;
    };

    // Fibonacci hashing: the high bits of the product depend on every bit of the key.
    [[nodiscard]] std::size_t Home(std::uint32_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> Shift_);
    }

    // Makes the table `size` slots and takes a stamp that none of them carries yet.
    void Resize(std::size_t size) {
        if (Slots_.size() < size) Slots_.resize(size);
        Mask_ = size - 1;
        Shift_ = 64 - std::countr_zero(size);
        if (++Stamp_ > LastStamp) {
            std::fill(Slots_.begin(), Slots_.end(), Slot{});
            Stamp_ = 1;
        }
    }

    void Grow() {
        const std::vector<Slot> old(Slots_.begin(),
                                    Slots_.begin() + static_cast<std::ptrdiff_t>(Mask_ + 1));
        Resize(2 * (Mask_ + 1));
        for (std::uint32_t& place : Order_) {
            const Slot& slot = old[place];
            std::size_t at = Home(slot.Tag & KeyMask);
            while (Slots_[at].Tag >> KeyBits == Stamp_)
                at = (at + 1) & Mask_;
            Slots_[at] = {Stamp_ << KeyBits | (slot.Tag & KeyMask), slot.Count};
            place = static_cast<std::uint32_t>(at);
        }
    }

    std::vector<Slot> Slots_;
    // The slot of each triple, in the order of first occurrence.
    std::vector<std::uint32_t> Order_;
    std::uint32_t Stamp_ = 0;
    std::size_t Mask_ = 0;
    int Shift_ = 64;
};

} // namespace

ByteCounts::ByteCounts(std::span<const std::uint8_t> text, PairCounts pairs) {
    for (const std::uint8_t b : text)
        ++Bytes_[b];
    for (int b = 128; b < 256; ++b) {
        if (Bytes_[static_cast<std::size_t>(b)] != 0) High_.push_back(static_cast<std::uint8_t>(b));
    }

    thread_local TripleTable triples;
    triples.Start(text.size());
    std::uint32_t key = ' ' << 8 | ' ';
    for (const std::uint8_t b : text) {
        key = (key << 8 | b) & 0xFFFFFF;
        triples.Add(key);
    }
    triples.Finish(Triples_);
    if (pairs == PairCounts::Skipped) return;

    // Each pair ends the triples that end in it, and first occurs where the first of them
    // does: going through the triples in order lists the pairs in order.
    thread_local std::vector<std::uint32_t> pairSlot(65536, 0); // index plus one; 0 unseen
    for (const Triple& t : Triples_) {
        const unsigned pair = t.Second << 8 | t.Third;
        std::uint32_t& p = pairSlot[pair];
        if (p == 0) {
            Pairs_.push_back(
                {static_cast<std::uint8_t>(pair >> 8), static_cast<std::uint8_t>(pair), 0});
            p = static_cast<std::uint32_t>(Pairs_.size());
        }
        Pairs_[p - 1].Count += t.Count;
    }
    for (const Pair& p : Pairs_)
        pairSlot[p.First << 8 | p.Second] = 0;
}

} // namespace detect
