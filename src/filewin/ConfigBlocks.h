#pragma once
/// What the configuration file holds after the association list: blocks, each a tag of four
/// letters, a 16-bit length and that many bytes. A file of an older RUX has none and loads as
/// before; a block this RUX does not know (a newer one wrote it) is passed over.

#include "recode/undo/UndoStore.h"

#include <optional>

class TStream;

struct TConfigBlocks {
    /// "UNDO": the most the undo store may hold (MiB, 32 bits) and the operations it keeps (32
    /// bits).
    std::optional<UndoLimits> Undo;
};

/// The blocks of this run's settings; none for settings left as they come.
void StoreConfigBlocks(TStream& s);
/// Reads blocks up to the end of the stream; false when one is cut short or holds values
/// no dialog can give.
[[nodiscard]] bool LoadConfigBlocks(TStream& s, TConfigBlocks& blocks);
