#include "fileops/HexRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Bytes(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

TEST(HexRows, FullRowShowsAllSixteenCharacters) {
    const std::string text = "Hello, world!\r\n";
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0xB3);
    const std::string row = HexRowText(bytes.data(), bytes.size(), 0);
    EXPECT_EQ(row, "0000: 48 65 6C 6C 6F 2C 20 77 6F 72 6C 64 21 0D 0A B3 \xB3"
                   "Hello, world!\r\n\xB3");
    EXPECT_EQ(row.size(), static_cast<std::size_t>(HexRowWidth));
}

TEST(HexRows, LineCountAndShortRows) {
    struct Case {
        std::size_t Size;
        std::uint16_t Rows;
    };
    // The count rounds up: 17 bytes need a second row, and 65,534 are 4095 full rows and 14 bytes
    // more.
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{16, 1}, Case{17, 2}, Case{32, 2},
                          Case{65534, 4096}, Case{65520, 4095}}) {
        EXPECT_EQ(HexLineCount(c.Size), c.Rows) << c.Size;
    }
    const auto bytes = Bytes(17);
    const std::string second = HexRowText(bytes.data(), bytes.size(), 1);
    EXPECT_EQ(second, "0010: 10" + std::string(46, ' ') + "\xB3\x10" + std::string(15, ' '));
}

TEST(HexRows, RowsPastTheDataHoldOnlyTheLine) {
    const auto bytes = Bytes(16);
    const std::string expected = std::string(54, ' ') + "\xB3" + std::string(16, ' ');
    EXPECT_EQ(HexRowText(bytes.data(), bytes.size(), 1), expected);
    // A null buffer is accepted when the size is 0.
    EXPECT_EQ(HexRowText(nullptr, 0, 0), expected);
}

TEST(HexRows, OffsetsAreFourUppercaseDigits) {
    const auto bytes = Bytes(HexMaxBytes);
    struct Case {
        int Row;
        const char* Offset;
    };
    for (const Case& c : {Case{0x800, "8000:"}, Case{0xABC, "ABC0:"}, Case{0xFFF, "FFF0:"}}) {
        EXPECT_EQ(HexRowText(bytes.data(), bytes.size(), c.Row).substr(0, 5), c.Offset);
    }
    // The last row of 65,534 bytes holds 14 of them.
    const std::string last = HexRowText(bytes.data(), bytes.size(), 0xFFF);
    // Byte i of a row stands at column 6 + 3 * i and its character at 55 + i. For the last byte, i
    // = 13, that is 45 and 68; its offset 0xFFFD gives the value FD.
    EXPECT_EQ(last.substr(6, 6), "F0 F1 ");
    EXPECT_EQ(last.substr(45, 6), "FD    ");
    EXPECT_EQ(last.substr(55 + 13, 3), std::string("\xFD  "));
}

} // namespace
