// Detection and repair over the codes of the shipped code tables.

#include "recode/LoadedDetectCodes.h"

#include "recode/CodeTables.h"
#include "recode/FindRepair.h"
#include "recode/IconvCodes.h"
#include "recode/RepairUndo.h"
#include "recode/ShippedTablesFixture.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The tables are loaded again for each test by the inherited SetUp, so the tests below only ask
// for the candidate list made from them.
class ShippedDetectTest : public ShippedTablesFixture {};

TEST_F(ShippedDetectTest, TheCodesOfTheTablesAreTheCandidates) {
    const DetectCodeList codes = LoadedDetectCodes();
    ASSERT_EQ(codes.EightBit.size(), CodeCount);
    // Code numbers start at 1 while the list starts at 0, so the entry at index 0 must carry code
    // 1.
    for (std::size_t i = 0; i < codes.EightBit.size(); ++i)
        EXPECT_EQ(codes.EightBit[i].Code, i + 1);
    EXPECT_EQ(codes.Utf8, Utf8Code());
    // The equality above would also hold if both sides were 0, so this check rules that out.
    EXPECT_NE(codes.Utf8, 0);
}

TEST_F(ShippedDetectTest, FindsTheCodeAndTheRepairByNumber) {
    const DetectCodeList codes = LoadedDetectCodes();
    const std::string text = "Київ, Львів і Одеса чекають на гостей: ґанок, їжак, єнот.";
    for (const IconvCode& code : IconvCodes()) {
        const std::optional<std::string> bytes = IconvConvert(text, "UTF-8", code.Name);
        // A code that lacks a letter of the text, as KOI8-R lacks ї, cannot hold it and is passed
        // over.
        if (!bytes) continue;
        const DetectResult result = DetectCode(Bytes(*bytes), codes);
        // The decoded text is compared instead of the code number, so a different code that reads
        // these bytes as the same text also counts as found. This relies on IconvName and the
        // loaded tables numbering the codes alike.
        EXPECT_EQ(IconvConvert(*bytes, IconvName(result.BestCode()), "UTF-8"), text) << code.Name;
    }
    // The text is already UTF-8, and here each of its bytes is taken for a Windows-1251 character:
    // К, bytes D0 9A, becomes the two letters Рљ, bytes D0 A0 D1 99.
    const std::optional<std::string> damaged = IconvConvert(text, "CP1251", "UTF-8");
    ASSERT_TRUE(damaged.has_value());
    const std::optional<RepairFinding> found = FindRepair(Bytes(*damaged), codes);
    ASSERT_TRUE(found.has_value());
    // CodeName takes the names from the loaded tables, hence "Windows-1251" where iconv says
    // CP1251.
    EXPECT_EQ(DescribeRepair(found->Chain, CodeName), "UTF-8 read as Windows-1251");
    // The undamaged bytes were the UTF-8 text itself, so undoing must give exactly that.
    EXPECT_EQ(UndoRepair(found->Chain, codes, Bytes(*damaged)), text);
}

} // namespace
