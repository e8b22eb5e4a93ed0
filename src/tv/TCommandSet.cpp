/*
 * Holds the out-of-line operations of the set; each call for a single command compares it with 256
 * before touching Bits, because test, set and reset of std::bitset throw std::out_of_range beyond
 * the last bit.
 */
#include "tv/TCommandSet.h"

TCommandSet::TCommandSet(std::initializer_list<std::uint16_t> commands) {
    for (std::uint16_t c : commands)
        EnableCmd(c);
}

bool TCommandSet::Has(std::uint16_t command) const {
    return command < 256 && Bits.test(command);
}

void TCommandSet::EnableCmd(std::uint16_t command) {
    if (command < 256) Bits.set(command);
}

void TCommandSet::DisableCmd(std::uint16_t command) {
    if (command < 256) Bits.reset(command);
}

void TCommandSet::EnableCmd(const TCommandSet& commands) {
    Bits |= commands.Bits;
}

void TCommandSet::DisableCmd(const TCommandSet& commands) {
    Bits &= ~commands.Bits;
}
