// The code tables shipped in data/, checked against the system's iconv where it is present.

#include "recode/CodeTables.h"

#include "recode/IconvReference.h"
#include "recode/ShippedTablesFixture.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

class ShippedTablesTest : public ShippedTablesFixture {};

TEST_F(ShippedTablesTest, NamesTheSevenCodesWithDistinctHotKeys) {
    const std::vector<std::string> expected = {
        "Alternative",  "Windows-1251",     "KOI8-R",      "ISO 8859-5",
        "Mac Cyrillic", "Ukrainian KOI8-U", "CP855 (IBM)", "DOS Ukrainian CP1125"};
    ASSERT_EQ(CodeCount, expected.size());
    std::string hotKeys;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(CodeNames[i + 1], expected[i]);
        if (i > 0) hotKeys += CodeNames[i + 1][0];
    }
    EXPECT_EQ(hotKeys, "WKIMUCD");
}

TEST_F(ShippedTablesTest, SharedCharactersConvertExactlyBothWays) {
    const std::vector<std::string> codePages = {"CP1251", "KOI8-R", "ISO-8859-5", "MACCYRILLIC",
                                                "KOI8-U", "CP855",  "CP1125"};
    const std::vector<char32_t> pivot = IconvUpperHalf("CP866");
    if (pivot.empty()) GTEST_SKIP() << "iconv is not available";
    for (std::size_t i = 0; i < codePages.size(); ++i) {
        SCOPED_TRACE(codePages[i]);
        const auto code = static_cast<std::uint8_t>(i + 2);
        const std::vector<char32_t> other = IconvUpperHalf(codePages[i].c_str());
        ASSERT_FALSE(other.empty());
        std::map<char32_t, int> otherByte;
        for (int k = 0; k < 128; ++k) {
            if (other[static_cast<std::size_t>(k)] != 0)
                otherByte[other[static_cast<std::size_t>(k)]] = 128 + k;
        }

        ASSERT_EQ(LoadRecodeTable(TableIndex(code, TableDirection::FromPivot), std::nullopt),
                  dos::deOk);
        ByteLookup from;
        ComposeLookup(from);
        ASSERT_EQ(LoadRecodeTable(TableIndex(code, TableDirection::ToPivot), std::nullopt),
                  dos::deOk);
        ByteLookup to;
        ComposeLookup(to);

        int shared = 0;
        for (int k = 0; k < 128; ++k) {
            const auto found = otherByte.find(pivot[static_cast<std::size_t>(k)]);
            if (found == otherByte.end()) continue;
            ++shared;
            EXPECT_EQ(from[128 + k], found->second) << "pivot byte " << 128 + k;
            EXPECT_EQ(to[static_cast<std::size_t>(found->second)], 128 + k)
                << "byte " << found->second;
        }
        // Every code of the list shares at least the 66 Russian letters with the pivot code.
        EXPECT_GE(shared, 66);
    }
}

TEST_F(ShippedTablesTest, MissingCharactersBecomeLookAlikes) {
    struct LookAlike {
        std::uint8_t Code;
        TableDirection Direction;
        std::uint8_t Byte, Expected;
    };
    const std::vector<LookAlike> cases = {
        {2, TableDirection::FromPivot, 0xC4, '-'},  // single horizontal line
        {2, TableDirection::FromPivot, 0xCD, '-'},  // double horizontal line
        {2, TableDirection::FromPivot, 0xB3, '|'},  // single vertical line
        {2, TableDirection::FromPivot, 0xDA, '+'},  // corner
        {2, TableDirection::FromPivot, 0xCE, '+'},  // double cross
        {2, TableDirection::ToPivot, 0xAB, '"'},    // guillemet
        {2, TableDirection::ToPivot, 0x93, '"'},    // typographic quote
        {2, TableDirection::ToPivot, 0x97, '-'},    // em dash
        {2, TableDirection::ToPivot, 0x96, '-'},    // en dash
        {2, TableDirection::ToPivot, 0x98, '?'},    // undefined in Windows-1251
        {2, TableDirection::ToPivot, 0x88, '?'},    // euro sign, unknown to the pivot code
        {2, TableDirection::ToPivot, 0xA5, 0x83},   // Ukrainian GHE with upturn as GHE
        {6, TableDirection::FromPivot, 0xD6, 0x82}, // double-line corner KOI8-U lacks: single
        {4, TableDirection::ToPivot, 0x85, '?'},    // a control character of ISO 8859-5
    };
    for (const LookAlike& c : cases) {
        ASSERT_EQ(LoadRecodeTable(TableIndex(c.Code, c.Direction), std::nullopt), dos::deOk);
        EXPECT_EQ(RecodeChar(c.Byte), c.Expected) << int(c.Code) << " " << int(c.Byte);
    }
}

} // namespace
