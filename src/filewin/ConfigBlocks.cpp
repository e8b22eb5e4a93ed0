/*
 * Writes and reads the optional tagged blocks at the end of the configuration stream. Reading goes
 * block by block to the end of the stream: the length lets an unknown tag be skipped, while a
 * known one must have its exact length and values in range.
 */
#include "filewin/ConfigBlocks.h"

#include "tv/TStream.h"

#include <array>
#include <cstring>

namespace {

constexpr std::array<char, 4> UndoTag = {'U', 'N', 'D', 'O'};
// Two 32-bit values: the size in MiB, then the number of operations.
constexpr std::uint16_t UndoLength = 8;
constexpr std::int64_t MiB = 1 << 20;
// What the undo store's dialog takes.
constexpr std::uint32_t LargestMiB = 99999999;
constexpr std::uint32_t MostOperations = 100000;

} // namespace

void StoreConfigBlocks(TStream& s) {
    // Limits as they come need no block: the file keeps the layout older versions read.
    const UndoLimits defaults;
    if (UndoStoreLimits.MaxBytes == defaults.MaxBytes &&
        UndoStoreLimits.MaxOperations == defaults.MaxOperations)
        return;
    s.Write(UndoTag.data(), UndoTag.size());
    s.WriteWord(UndoLength);
    s.WriteLong(static_cast<std::uint32_t>(UndoStoreLimits.MaxBytes / MiB));
    s.WriteLong(static_cast<std::uint32_t>(UndoStoreLimits.MaxOperations));
}

bool LoadConfigBlocks(TStream& s, TConfigBlocks& blocks) {
    while (s.Status == stOk && s.GetPos() < s.GetSize()) {
        std::array<char, 4> tag{};
        s.Read(tag.data(), tag.size());
        const std::uint16_t length = s.ReadWord();
        // The length is checked against what remains before it is used, so neither the skip nor
        // the two reads below can pass the end.
        if (s.Status != stOk || s.GetSize() - s.GetPos() < length) return false;
        if (tag != UndoTag) {
            s.Seek(s.GetPos() + length);
            continue;
        }
        if (length != UndoLength) return false;
        const std::uint32_t mib = s.ReadLong();
        const std::uint32_t operations = s.ReadLong();
        if (mib > LargestMiB || operations > MostOperations) return false;
        // The cast comes before the multiplication because 4096 MiB is already 2^32 bytes, too
        // much for 32 bits.
        blocks.Undo =
            UndoLimits{static_cast<std::int64_t>(mib) * MiB, static_cast<int>(operations)};
    }
    return s.Status == stOk;
}
