// Key codes and the hot-key helpers.

#include "tv/KeyCodes.h"

#include <gtest/gtest.h>

namespace {

// The lookup ignores case on the way in and gives capitals on the way out: 'c' yields kbAltC, and
// kbAltC yields 'C'. Both directions answer 0 where there is no match.
TEST(CoreKey, AltCodesAndCharactersMatchTheKeyboardRows) {
    struct Case {
        char Ch;
        std::uint16_t Code;
    } cases[] = {{'X', kbAltX}, {'c', kbAltC}, {'Q', kbAltQ}, {'P', kbAltP},
                 {'A', kbAltA}, {'L', kbAltL}, {'Z', kbAltZ}, {'M', kbAltM},
                 {'1', kbAlt1}, {'9', kbAlt9}, {'0', kbAlt0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetAltCode(c.Ch), c.Code) << c.Ch;
        EXPECT_EQ(GetAltChar(c.Code), static_cast<char>(std::toupper(c.Ch))) << c.Ch;
    }
    EXPECT_EQ(GetAltCode('#'), 0);
    EXPECT_EQ(GetAltChar(kbF1), 0);
    EXPECT_EQ(GetAltChar(kbEnter), 0); // a character key is no Alt key
}

// Function and cursor keys carry the scan code in the high byte and zero in the low byte, where a
// character key has its character.
TEST(CoreKey, FixedCodesAreTheDosKeyboardsOwn) {
    EXPECT_EQ(kbShiftF3, 0x5600);
    EXPECT_EQ(kbCtrlF3, 0x6000);
    EXPECT_EQ(kbAltF3, 0x6A00);
    EXPECT_EQ(kbAltF4, 0x6B00);
    EXPECT_EQ(kbAltF7, 0x6E00);
    EXPECT_EQ(kbCtrlF5, 0x6200);
    EXPECT_EQ(kbShiftF6, 0x5900);
    EXPECT_EQ(kbF10, 0x4400);
    EXPECT_EQ(kbCtrlPgUp, 0x8400);
    EXPECT_EQ(kbCtrlPgDn, 0x7600);
}

// The low byte holds the control character: 0x13 is Ctrl+S and becomes Left, 0x04 is Ctrl+D and
// becomes Right. Codes outside the table, such as 0x1E61 for a plain 'a', come back unchanged.
TEST(CoreKey, WordStarControlKeysBecomeArrows) {
    struct Case {
        std::uint16_t In, Out;
    } cases[] = {{0x1F13, kbLeft}, {0x2004, kbRight}, {0x1205, kbUp},  {0x2D18, kbDown},
                 {0x1312, kbPgUp}, {0x2E03, kbPgDn},  {0x2207, kbDel}, {kbEnter, kbEnter},
                 {kbTab, kbTab},   {kbF1, kbF1},      {0x1E61, 0x1E61}};
    for (const Case& c : cases)
        EXPECT_EQ(CtrlToArrow(c.In), c.Out) << std::hex << c.In;
}

// A mark with no character after it counts as no mark, so the helper must not read past the end of
// the string.
TEST(CoreKey, HotKeyIsTheUpperCasedMarkedCharacter) {
    EXPECT_EQ(HotKey("~N~ew window..."), 'N');
    EXPECT_EQ(HotKey("E~x~it"), 'X');
    EXPECT_EQ(HotKey("no mark"), 0);
    EXPECT_EQ(HotKey("trailing~"), 0);
}

} // namespace
