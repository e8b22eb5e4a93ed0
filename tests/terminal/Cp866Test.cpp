#include "terminal/Cp866.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp866, GlyphsOfTheDosFont) {
    const struct {
        std::uint8_t Byte;
        char32_t Glyph;
    } cases[] = {{0x01, U'\u263A'}, {0x0F, U'\u263C'}, {0x1F, U'\u25BC'}, {0x41, U'A'},
                 {0x7F, U'\u2302'}, {0x80, U'\u0410'}, {0xAF, U'\u043F'}, {0xB0, U'\u2591'},
                 {0xB3, U'\u2502'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE0, U'\u0440'},
                 {0xEF, U'\u044F'}, {0xF0, U'\u0401'}, {0xFA, U'\u00B7'}, {0xFB, U'\u221A'},
                 {0xFC, U'\u2116'}, {0xFF, U'\u00A0'}};
    for (const auto& c : cases)
        EXPECT_EQ(term::Cp866ToUnicode(c.Byte), c.Glyph) << std::hex << int(c.Byte);
}

TEST(Cp866, EveryPrintableByteComesBackFromItsGlyph) {
    for (int b = 0x20; b < 0x100; ++b) {
        // 0x7F is drawn as U+2302, which UnicodeToCp866 answers with -1, so the round trip cannot
        // hold for it.
        if (b == 0x7F) continue;
        // The result is wider than a byte, which keeps -1 apart from 0xFF.
        EXPECT_EQ(term::UnicodeToCp866(term::Cp866ToUnicode(static_cast<std::uint8_t>(b))), b)
            << std::hex << b;
    }
    // Control glyphs, DEL's house and characters the page lacks are never typed.
    for (char32_t ch : {U'\u263A', U'\u2302', U'\u20AC', U'\u00E9', U'\t', U'\u4E2D'})
        EXPECT_EQ(term::UnicodeToCp866(ch), -1) << static_cast<unsigned>(ch);
}

TEST(Cp866, AsciiLookAlikesKeepFramesReadable) {
    const struct {
        std::uint8_t Byte;
        char Ascii;
    } cases[] = {{0xC9, '+'}, {0xCD, '='}, {0xBA, '|'}, {0xC4, '-'}, {0xB0, '#'},
                 {0x10, '>'}, {0x1E, '^'}, {0x41, 'A'}, {0x80, '?'}, {0xFA, '.'}};
    for (const auto& c : cases)
        EXPECT_EQ(term::Cp866ToAscii(c.Byte), c.Ascii) << std::hex << int(c.Byte);
}

} // namespace
