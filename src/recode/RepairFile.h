#pragma once
/// Writing a file repaired: the chain of wrong conversions undone over the whole file, the
/// result through the safe replace, so that a file that cannot be repaired whole stays as it was.

#include "recode/DetectCode.h"
#include "recode/RepairChain.h"

#include <cstdint>
#include <string>
#include <string_view>

/// Undoes the chain on `source` and writes the result to `target` (the same name repairs in
/// place). Gives a RecodeFile result: rfDone, rfSourceOpen, rfReadError, rfTargetCreate,
/// rfShortWrite, rfReplace, rfSourceChanged; rfUnknownCode when the chain names a code outside
/// the list, and rfNotRepairable when a byte of the file cannot have come out of the chain.
[[nodiscard]] std::uint8_t RepairFile(std::string_view source, std::string_view target,
                                      const RepairChain& chain, const DetectCodeList& codes);
/// Why the last RepairFile failed, in a sentence that names the file; empty after success.
[[nodiscard]] const std::string& RepairFailureText();

/// A byte of the file cannot have come out of the chain: the rest of the file was not damaged
/// the way its start was.
inline constexpr std::uint8_t rfNotRepairable = 11;
