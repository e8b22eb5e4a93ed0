/*
 * Checks the text helpers by value: plain decimal numbers, case changes, fixed-width numbers, file
 * dates and times, and attribute letters. Most tests walk a small table of inputs and expected
 * strings. The file time cases build their input with a packing helper, so the table can be
 * written in calendar terms.
 */
#include "support/TextRoutines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

// Packs a DOS file time: the date in the high 16 bits, the time in the low 16. 1996-03-07 gives 16
// << 9 | 3 << 5 | 7 = 0x2067. Seconds are stored halved, so an odd second would lose one.
std::uint32_t Packed(int year, int month, int day, int hour, int minute, int second) {
    const auto date = static_cast<std::uint32_t>(((year - 1980) << 9) | (month << 5) | day);
    const auto time = static_cast<std::uint32_t>((hour << 11) | (minute << 5) | (second / 2));
    return (date << 16) | time;
}

TEST(TextRoutines, LongToTextIsPlainDecimal) {
    EXPECT_EQ(LongToText(0), "0");
    EXPECT_EQ(LongToText(65535), "65535");
    EXPECT_EQ(LongToText(-42), "-42");
    EXPECT_EQ(LongToText(INT32_MIN), "-2147483648");
    EXPECT_EQ(LongToText(INT32_MAX), "2147483647");
}

TEST(TextRoutines, CaseChangesTouchOnlyLatinLetters) {
    // Code page 866 capitals A..YA are 0x80..0x9F, small letters 0xA0..0xAF and 0xE0..0xEF.
    std::string up = "abc xyz 09 \x80\xA0\xE0 [`{";
    // The characters [, ` and { border the letter ranges, so a range check that is off by one
    // would change them.
    UpCaseStr(up);
    EXPECT_EQ(up, "ABC XYZ 09 \x80\xA0\xE0 [`{");
    std::string low = "ABC XYZ @[ \x80\x9F\xF0";
    LowCaseStr(low);
    EXPECT_EQ(low, "abc xyz @[ \x80\x9F\xF0");
}

TEST(TextRoutines, FixedWidthNumbers) {
    struct Case {
        std::uint16_t Value;
        ZeroFill Fill;
        const char* Text;
    };
    for (const Case& c :
         {Case{7, ZeroFill::Yes, "07"}, Case{7, ZeroFill::No, " 7"}, Case{0, ZeroFill::Yes, "00"},
          Case{12, ZeroFill::No, "12"}, Case{123, ZeroFill::Yes, "12"}}) {
        // A number too wide for the field keeps its leading digits: 123 gives 12, not 23.
        EXPECT_EQ(TwoDigitText(c.Value, c.Fill), c.Text) << c.Value;
    }
    EXPECT_EQ(FourDigitText(96), "  96");
    EXPECT_EQ(FourDigitText(1996), "1996");
    EXPECT_EQ(FourDigitText(65535), "6553");
}

TEST(TextRoutines, FileTimeText) {
    struct Case {
        std::uint32_t Time;
        std::uint8_t Flags;
        const char* Text;
    };
    const std::uint32_t march = Packed(1996, 3, 7, 9, 5, 8);
    const std::uint32_t december = Packed(2026, 12, 31, 23, 59, 58);
    for (const Case& c : {
             Case{march, ftDate, " 3-07-96"},
             Case{march, ftTime, "09:05:08"},
             Case{march, ftDate | ftTime, " 3-07-96 09:05:08"},
             Case{march, 0, ""},
             Case{december, ftDate | ftTime, "12-31-26 23:59:58"},
             Case{Packed(1980, 1, 1, 0, 0, 0), ftDate | ftTime, " 1-01-80 00:00:00"},
         }) {
        EXPECT_EQ(FileTimeText(c.Time, c.Flags), c.Text) << c.Text;
    }
}

TEST(TextRoutines, AttrText) {
    struct Case {
        std::uint8_t Attr;
        const char* Text;
    };
    // Bit 0x20 gives A and 0x04 gives S, while 0x03 gives R and H together. An unset place holds
    // the byte 0xFA, and 0x10 has no letter.
    for (const Case& c :
         {Case{0x00, "\xFA\xFA\xFA\xFA"}, Case{0x03, "\xFAR\xFAH"}, Case{0x20, "A\xFA\xFA\xFA"},
          Case{0x27, "ARSH"}, Case{0x10, "\xFA\xFA\xFA\xFA"}}) {
        EXPECT_EQ(AttrText(c.Attr), c.Text) << int{c.Attr};
    }
}

} // namespace
