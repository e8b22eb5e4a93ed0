#pragma once
/// Translating a block of bytes through a composed 256-entry table.

#include "recode/CodeTables.h"

#include <cstddef>
#include <cstdint>

/// out[i] = lookup[in[i]] for i below count. The table must leave bytes below 128 unchanged
/// (as RecodeChar does); the vector path relies on it.
void TranslateBlock(const ByteLookup& lookup, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t count);
