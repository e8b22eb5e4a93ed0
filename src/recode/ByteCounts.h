#pragma once
/// The bytes of an 8-bit text, the pairs and the triples of neighbouring bytes, counted, so
/// that the text can be scored under any byte-to-character map without going through it
/// again.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace detect {

class ByteCounts {
public:
    struct Pair {
        std::uint8_t First;
        std::uint8_t Second;
        std::uint32_t Count;
    };
    struct Triple {
        std::uint8_t First;
        std::uint8_t Second;
        std::uint8_t Third;
        std::uint32_t Count;
    };

    /// Counting the pairs takes a good part of the time, and only scores by pairs need them.
    enum class PairCounts { Counted, Skipped };

    /// Two spaces are taken to stand before the text.
    explicit ByteCounts(std::span<const std::uint8_t> text, PairCounts pairs = PairCounts::Counted);

    /// Every pair and every triple that occurs, once, in the order of first occurrence; no
    /// pairs where they were skipped.
    [[nodiscard]] const std::vector<Pair>& Pairs() const { return Pairs_; }
    [[nodiscard]] const std::vector<Triple>& Triples() const { return Triples_; }
    [[nodiscard]] std::uint32_t ByteCount(std::uint8_t b) const { return Bytes_[b]; }
    /// The byte values 128..255 that occur.
    [[nodiscard]] const std::vector<std::uint8_t>& HighBytes() const { return High_; }

private:
    std::vector<Pair> Pairs_;
    std::vector<Triple> Triples_;
    std::array<std::uint32_t, 256> Bytes_{};
    std::vector<std::uint8_t> High_;
};

} // namespace detect
