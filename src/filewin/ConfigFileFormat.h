#pragma once
/// Reading the configuration file's blocks from a stream, with every value checked, so that
/// a damaged file is refused whole before anything of it is taken over.

#include "filewin/ConfigBlocks.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "tv/TStr.h"

#include <cstdint>
#include <memory>
#include <string>

class TAssociationList;
class TStream;

/// Everything the file holds after its header.
struct TConfigRecord {
    TConfigRecord();
    ~TConfigRecord();

    TDisplayPrefs Prefs;
    std::uint16_t ScreenLines = 0;
    TStr<79> Spare;
    std::string Palette;
    /// Null when the file ends after the palette (it was saved while there was no list).
    std::unique_ptr<TAssociationList> Associations;
    /// What follows the list.
    TConfigBlocks Blocks;
};

/// Reads the header and the blocks that follow it. False, with the record in no defined
/// state, for another header, a file that ends early, a value out of range (a sort key, a
/// string length, the screen-lines flag), a damaged association list, or bytes behind it that are
/// no whole blocks.
[[nodiscard]] bool ReadConfigRecord(TStream& s, TConfigRecord& rec);
