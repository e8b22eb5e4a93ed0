#pragma once
/// Undoing a chain of wrong conversions, block by block: the bytes of the damaged text in,
/// the bytes of the text as it was (in the chain's original code) out.

#include "recode/DetectCode.h"
#include "recode/RepairChain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

class RepairUndo {
public:
    /// Valid() is false when a code of the chain is not in the list, or a conversion reads and
    /// writes one code.
    RepairUndo(const RepairChain& chain, const DetectCodeList& codes);

    [[nodiscard]] bool Valid() const { return Valid_; }
    /// Appends the undone form of the next block to out. False when the bytes cannot have come
    /// out of the chain (a byte the damaged code lacks, invalid UTF-8, a character the code
    /// read wrongly lacks); out is then incomplete.
    [[nodiscard]] bool Feed(std::span<const std::uint8_t> block, std::string& out);
    /// Ends the text: false when it ends inside a UTF-8 sequence.
    [[nodiscard]] bool Finish(std::string& out);

private:
    // One conversion undone: the bytes decoded from one code and encoded in another.
    struct Stage {
        // 8-bit to 8-bit: the byte, or -1 for none.
        std::array<int, 256> Table{};
        const UpperHalfMap* From = nullptr; // nullptr for UTF-8
        const UpperHalfMap* To = nullptr;   // nullptr for UTF-8
        // The target's byte of each character it has, sorted, for reading UTF-8.
        std::vector<std::pair<char32_t, std::uint8_t>> Encode;
        // The start of a UTF-8 sequence that the last block cut.
        std::string Pending;
    };

    [[nodiscard]] bool Run(Stage& stage, std::string_view in, std::string& out, bool last);

    std::vector<Stage> Stages_;
    bool Valid_ = true;
    std::string Between_[2];
};

/// The whole text undone; nullopt when the chain is invalid or the text cannot have come out
/// of it.
[[nodiscard]] std::optional<std::string> UndoRepair(const RepairChain& chain,
                                                    const DetectCodeList& codes,
                                                    std::span<const std::uint8_t> text);
