/*
 * Keeps one bit per command number, so adding, removing and combining sets are plain bitset
 * operations without allocation. The operators += and -= forward to EnableCmd and DisableCmd,
 * while &= and |= work on Bits directly and serve the two free operators. A default-constructed
 * set is empty.
 */
#pragma once
/// A set of command numbers 0 to 255; commands above 255 cannot be disabled.

#include <bitset>
#include <cstdint>
#include <initializer_list>

class TCommandSet {
public:
    TCommandSet() = default;
    TCommandSet(std::initializer_list<std::uint16_t> commands);

    [[nodiscard]] bool Has(std::uint16_t command) const;
    void EnableCmd(std::uint16_t command);
    void DisableCmd(std::uint16_t command);
    void EnableCmd(const TCommandSet& commands);
    void DisableCmd(const TCommandSet& commands);
    [[nodiscard]] bool IsEmpty() const { return Bits.none(); }

    TCommandSet& operator+=(std::uint16_t command) {
        EnableCmd(command);
        return *this;
    }
    TCommandSet& operator-=(std::uint16_t command) {
        DisableCmd(command);
        return *this;
    }
    TCommandSet& operator+=(const TCommandSet& s) {
        EnableCmd(s);
        return *this;
    }
    TCommandSet& operator-=(const TCommandSet& s) {
        DisableCmd(s);
        return *this;
    }
    TCommandSet& operator&=(const TCommandSet& s) {
        Bits &= s.Bits;
        return *this;
    }
    TCommandSet& operator|=(const TCommandSet& s) {
        Bits |= s.Bits;
        return *this;
    }
    // a is taken by value, so the compound operator changes a copy and both operands of the caller
    // keep their contents.
    friend TCommandSet operator&(TCommandSet a, const TCommandSet& b) { return a &= b; }
    friend TCommandSet operator|(TCommandSet a, const TCommandSet& b) { return a |= b; }
    friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

private:
    std::bitset<256> Bits;
};
