#pragma once
/// A chain of wrong conversions that damaged a text: text in one code read as another and
/// written in a third, once or twice.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// One wrong conversion: the bytes were read as ReadAs and the characters that reading gave
/// were written in WrittenAs.
struct WrongConversion {
    std::uint8_t ReadAs = 0;
    std::uint8_t WrittenAs = 0;

    bool operator==(const WrongConversion&) const = default;
};

struct RepairChain {
    /// The code the text was in before the first wrong conversion.
    std::uint8_t OriginalCode = 0;
    /// In the order they were done.
    std::vector<WrongConversion> Steps;

    /// The code the damaged text is in: what the last conversion wrote.
    [[nodiscard]] std::uint8_t DamagedCode() const;
    bool operator==(const RepairChain&) const = default;
};

/// "KOI8-R read as Windows-1251"; a conversion that wrote another code than the bytes were in
/// adds ", written as UTF-8", a second one follows after "; then", and the same conversion
/// done again on its own output is ", twice": "UTF-8 read as Windows-1251, twice".
[[nodiscard]] std::string DescribeRepair(const RepairChain& chain,
                                         const std::function<std::string(std::uint8_t)>& name);
