#pragma once
/// The conversion of a stream of bytes from one code to another, block by block, counting the
/// characters that have no counterpart in the target.

#include "dos/Dos.h"
#include "recode/CodeTables.h"
#include "recode/TranslateBlock.h"
#include "recode/UnicodeMaps.h"
#include "recode/Utf8VectorPath.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// The line ends a conversion writes: as the source has them, LF (Unix) or CR LF (DOS). A lone
/// CR is kept either way.
enum class LineEnds : std::uint8_t { AsTheyAre, Unix, Dos };

class TCodeConverter {
public:
    /// Prepares a conversion from `source` to `target`, two different codes of 1..LastCode().
    /// Two codes that both have a Unicode map (or are UTF-8) convert through Unicode, so every
    /// character both have arrives as itself; otherwise the tables of TABLES.RUX serve, through
    /// the pivot code. An error of reading the tables, or codes that name no conversion, leave
    /// the converter unprepared.
    [[nodiscard]] dos::DosError Prepare(std::uint8_t source, std::uint8_t target,
                                        LineEnds ends = LineEnds::AsTheyAre);
    /// A conversion from UTF-8 to the 8-bit code that `target` maps (the screen's, say), with
    /// the look-alikes of UNICODE.RUX for the characters it lacks.
    void PrepareFromUtf8(const UnicodeMap& target, LineEnds ends = LineEnds::AsTheyAre);
    /// A conversion by one record of TABLES.RUX alone.
    [[nodiscard]] dos::DosError PrepareRecord(int record, LineEnds ends = LineEnds::AsTheyAre);

    /// Converts the next `count` bytes of the stream into `out`, which holds MaxOutput(count)
    /// bytes; gives the number of bytes written. A character cut at the end of the block is
    /// completed by the next call.
    std::size_t Convert(const std::uint8_t* in, std::size_t count, std::uint8_t* out);
    /// The end of the stream: writes what the last block left open (a cut UTF-8 sequence as one
    /// lost "?", a last CR) into `out`, which holds MaxOutput(0) bytes.
    std::size_t Finish(std::uint8_t* out);

    /// Characters without a counterpart in the target so far, invalid UTF-8 sequences included.
    [[nodiscard]] std::uint64_t Lost() const { return LostCount; }
    /// The most bytes Convert writes for `count` bytes (and Finish for 0).
    [[nodiscard]] std::size_t MaxOutput(std::size_t count) const;
    /// The most any conversion writes for `count` bytes: buffers sized before the codes are known.
    static constexpr std::size_t WorstOutput(std::size_t count) {
        return 2 * (4 * count + 4) + Slack;
    }

    /// The byte table of a conversion between two 8-bit codes, and its lost flags.
    struct TByteStage {
        ByteLookup Lookup;
        LostFlags Lost;
    };

private:
    enum class Kind { Bytes, ToUtf8, FromUtf8 };
    // Room after the output for the last wide store of a vector path.
    static constexpr std::size_t Slack = 32;

    void Reset(Kind kind, LineEnds ends);
    void UseBytes(const TByteStage& stage);
    void UseFromUtf8(const UnicodeMap& map, const TByteStage& after, LineEnds ends);
    std::size_t Core(const std::uint8_t* in, std::size_t count, std::uint8_t* out);
    std::size_t EncodeUtf8(const std::uint8_t* in, std::size_t count, std::uint8_t* out);
    std::size_t DecodeUtf8(const std::uint8_t* in, std::size_t count, std::uint8_t* out);
    std::uint8_t FromCharacter(char32_t c);
    std::size_t ToUnixEnds(std::uint8_t* out, std::size_t count);
    std::size_t ToDosEnds(std::uint8_t* out, std::size_t count);

    Kind Mode = Kind::Bytes;
    LineEnds Ends = LineEnds::AsTheyAre;
    std::uint64_t LostCount = 0;

    TByteStage Bytes{};
    bool CountsLost = false;

    // To UTF-8: for each byte its UTF-8 form (low 32 bits), length (bits 32..39) and lost flag
    // (bit 40).
    std::array<std::uint64_t, 256> Utf8Forms{};
    std::size_t LongestForm = 1;
    TUtf8EncodeRows EncodeRows{};

    // From UTF-8: the target byte and lost flag (bit 8) of each character below 0800, and of
    // the few others the target has or has look-alikes for, sorted.
    std::array<std::uint16_t, 0x800> TwoByteChars{};
    std::vector<std::pair<char32_t, std::uint16_t>> OtherChars;
    TUtf8DecodeRows DecodeRows{};
    std::array<std::uint8_t, 4> Pending{};
    std::size_t PendingLength = 0;
    bool AtStart = true;

    bool HeldCr = false;
    bool LastWasCr = false;
};
