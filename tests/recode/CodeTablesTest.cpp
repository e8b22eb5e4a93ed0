/*
 * Checks how the code names and recoding tables are read and applied. The text of CODES.RUX is
 * parsed on its own first, then both files are opened from a scratch drive. There the data
 * directory must be set before OpenCodeTables, and the tables opened before LoadRecodeTable picks
 * the one or two stages that RecodeChar and ComposeLookup use. The names, the count and the chosen
 * stages are shared program state, so each test sets up what it reads.
 */
#include "recode/CodeTables.h"

#include "recode/TestTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct ParseCase {
    const char* Text;
    CodeTablesFault Fault;
    int Count;
    std::vector<std::string> Names; // codes 2..Count
};

TEST(CodeNamesTest, ParsesCountAndNames) {
    const std::string long40 = "1234567890123456789012345678901234567890";
    // The resulting count is one more than the number in the text, because code 1 is the pivot and
    // is not listed: "2" gives 3. Promised names that are missing come out empty, surplus lines
    // are ignored, and a 0x1A byte ends the text. A number too large for an integer must be
    // reported as too many names, not wrap round to a small count.
    const std::vector<ParseCase> cases = {
        {"0\r\n", CodeTablesFault::None, 1, {}},
        {"  2\r\nOne\r\nTwo\r\n", CodeTablesFault::None, 3, {"One", "Two"}},
        {"3\r\nA\r\nB\r\n", CodeTablesFault::None, 4, {"A", "B", ""}},
        {"2\r\n\r\nB", CodeTablesFault::None, 3, {"", "B"}},
        {"2 names follow\r\nA b \r\nC\r\nignored\r\n", CodeTablesFault::None, 3, {"A b ", "C"}},
        {"1\nUnix line\n", CodeTablesFault::None, 2, {"Unix line"}},
        {"09\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n",
         CodeTablesFault::None,
         10,
         {"1", "2", "3", "4", "5", "6", "7", "8", "9"}},
        {"2\r\nA\x1A\r\nB\r\n", CodeTablesFault::None, 3, {"A", ""}},
        {"", CodeTablesFault::CountNotANumber, 0, {}},
        {"x\r\nA\r\n", CodeTablesFault::CountNotANumber, 0, {}},
        {"-1\r\n", CodeTablesFault::CountNotANumber, 0, {}},
        {"   \r\n2\r\n", CodeTablesFault::CountNotANumber, 0, {}},
        {"10\r\n", CodeTablesFault::TooManyNames, 0, {}},
        {"99999999999999999999\r\n", CodeTablesFault::TooManyNames, 0, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.Text);
        // Index 0 is unused, hence the extra element. Fresh arrays for each case keep names of an
        // earlier one from passing as results.
        std::array<std::string, MaxCodes + 1> names;
        std::uint8_t count = 0;
        ASSERT_EQ(ParseCodeNames(c.Text, names, count), c.Fault);
        // After a fault nothing is checked about the names or the count, so callers should not
        // rely on them.
        if (c.Fault != CodeTablesFault::None) continue;
        EXPECT_EQ(count, c.Count);
        EXPECT_EQ(names[1], "Alternative");
        for (std::size_t i = 0; i < c.Names.size(); ++i)
            EXPECT_EQ(names[i + 2], c.Names[i]);
        // Entries past the count must be empty, not left over.
        for (int i = count + 1; i <= MaxCodes; ++i)
            EXPECT_EQ(names[static_cast<std::size_t>(i)], "");
    }

    // A long name is cut at 36 characters and does not shift the next one.
    std::array<std::string, MaxCodes + 1> names;
    std::uint8_t count = 0;
    ASSERT_EQ(ParseCodeNames("2\r\n" + long40 + "\r\nNext\r\n", names, count),
              CodeTablesFault::None);
    EXPECT_EQ(names[2], long40.substr(0, 36));
    EXPECT_EQ(names[3], "Next");
}

TEST(CodeNamesTest, CodeByNameFoldsLatinLettersAndPrefersTheHighestCode) {
    // Sets the shared names directly, without files. "Win" and "wIN" differ only in case, so a
    // search for "win" could give 2 or 4 and must give 4. A result of 0 means no such code.
    CodeNames = {"", "Alternative", "Win", "KOI", "wIN", "\x8A\xAE\xA8"};
    CodeCount = 5;
    const std::vector<std::pair<std::string, int>> cases = {
        {"alternative", 1}, {"ALTERNATIVE", 1}, {"win", 4},          {"Koi", 3},
        {"KOI ", 0},        {"xyz", 0},         {"\x8A\xAE\xA8", 5}, {"\x8A\x8E\x88", 0},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(CodeByName(name), code) << name;
}

// The record is twice the code less 2, plus 1 for the direction to the pivot: code 10 gives 2 * 8
// + 1 = 17. The pivot itself has no records, so codes start at 2.
TEST(CodeNamesTest, TableIndexNumbersTwoRecordsPerCode) {
    EXPECT_EQ(TableIndex(2, TableDirection::FromPivot), 0);
    EXPECT_EQ(TableIndex(2, TableDirection::ToPivot), 1);
    EXPECT_EQ(TableIndex(4, TableDirection::FromPivot), 4);
    EXPECT_EQ(TableIndex(10, TableDirection::ToPivot), 17);
}

class CodeTablesFileTest : public ::testing::Test {
protected:
    // The command line must be set first, since SetDataDir takes the directory from it.
    void UseDataDir(const std::string& dir) {
        SetCommandLine({"", "//" + Drive.Dos(dir)});
        SetDataDir();
    }
    ScratchDrive Drive{'T', DriveRole::Current};
};

TEST_F(CodeTablesFileTest, LoadsNamesAndAppliesBothStages) {
    WriteTestTables(Drive, "tables/");
    UseDataDir("tables");
    ASSERT_EQ(OpenCodeTables(), CodeTablesFault::None);
    EXPECT_EQ(CodeCount, 4);
    EXPECT_EQ(CodeNames[3], "Three");

    // First and Second are record numbers as TableIndex gives them; an empty one leaves that stage
    // out, and with both empty each byte stays itself.
    struct StageCase {
        std::optional<int> First, Second;
        std::uint8_t (*Expected)(std::uint8_t);
    };
    const std::vector<StageCase> cases = {
        {0, std::nullopt, TestFlip},
        {std::nullopt, 2, TestMirror},
        {1, 2, [](std::uint8_t b) { return TestMirror(TestFlip(b)); }},
        {std::nullopt, std::nullopt, [](std::uint8_t b) { return b; }},
        // A first stage below 128 is the answer, whatever the second stage holds.
        {4, 2, [](std::uint8_t b) { return b == 128 ? std::uint8_t('A') : TestMirror(b); }},
    };
    for (const StageCase& c : cases) {
        ASSERT_EQ(LoadRecodeTable(c.First, c.Second), dos::deOk);
        ByteLookup lookup;
        // The composed table and the byte-by-byte call are two routes to one result, so both are
        // compared over all 256 bytes.
        ComposeLookup(lookup);
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            ASSERT_EQ(RecodeChar(byte), c.Expected(byte)) << b;
            ASSERT_EQ(lookup[byte], c.Expected(byte)) << b;
        }
    }
}

TEST_F(CodeTablesFileTest, ReportsEachFaultOfTheFiles) {
    struct FaultCase {
        const char* Dir;
        std::optional<std::string> Codes, Tables;
        CodeTablesFault Fault;
        const char* Message;
    };
    // The short case cuts these to 5 * 128 + 127 = 767 bytes, one less than the six records that
    // three codes besides the pivot need. With both files missing, TABLES.RUX is the one reported.
    const std::string tables = TestTablesBytes();
    const std::vector<FaultCase> cases = {
        {"none", std::nullopt, std::nullopt, CodeTablesFault::TablesMissing,
         "Could not open file TABLES.RUX"},
        {"notables", TestCodesText(), std::nullopt, CodeTablesFault::TablesMissing,
         "Could not open file TABLES.RUX"},
        {"nocodes", std::nullopt, tables, CodeTablesFault::CodesMissing,
         "Could not open file CODES.RUX"},
        {"short", TestCodesText(), tables.substr(0, 5 * 128 + 127), CodeTablesFault::TablesTooShort,
         "Bad file TABLES.RUX: too short for the codes of CODES.RUX"},
        {"word", std::string("three\r\n"), tables, CodeTablesFault::CountNotANumber,
         "Bad file CODES.RUX: the first line is not the number of codes"},
        {"many", std::string("12\r\n"), tables, CodeTablesFault::TooManyNames,
         "Bad file CODES.RUX: more than 9 codes"},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.Dir);
        const std::string dir = std::string(c.Dir) + "/";
        // An extra file makes the directory exist even in the case that has neither table file.
        Drive.Write(dir + "keep", "");
        if (c.Codes) Drive.Write(dir + "CODES.RUX", *c.Codes);
        if (c.Tables) Drive.Write(dir + "TABLES.RUX", *c.Tables);
        UseDataDir(c.Dir);
        const CodeTablesFault fault = OpenCodeTables();
        EXPECT_EQ(fault, c.Fault);
        EXPECT_EQ(CodeTablesMessage(fault), c.Message);
    }
}

} // namespace
