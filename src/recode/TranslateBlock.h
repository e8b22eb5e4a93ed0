#pragma once
/// Translating a block of bytes through a composed 256-entry table.

#include "recode/CodeTables.h"

#include <cstddef>
#include <cstdint>

/// 1 for a byte value whose character the translation loses (it has no counterpart in the
/// target), 0 for the others; always 0 below 128.
using LostFlags = std::array<std::uint8_t, 256>;

/// out[i] = lookup[in[i]] for i below count. The table must leave bytes below 128 unchanged
/// (as RecodeChar does); the vector path relies on it.
void TranslateBlock(const ByteLookup& lookup, const std::uint8_t* in, std::uint8_t* out,
                    std::size_t count);
/// TranslateBlock that also gives the number of input bytes whose lost flag is set.
[[nodiscard]] std::uint64_t TranslateBlockCounting(const ByteLookup& lookup, const LostFlags& lost,
                                                   const std::uint8_t* in, std::uint8_t* out,
                                                   std::size_t count);
