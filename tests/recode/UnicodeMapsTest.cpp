/*
 * Checks how the text of Unicode maps is parsed and what loading such maps does to the code
 * tables. The parse tests hand text straight to ParseUnicodeMaps and look at the maps, look-alikes
 * and problems it returns. The load tests write tables and a data/UNICODE.RUX to a scratch drive,
 * open them as the program would, and then ask the global lookups and RecodeFile what came of it.
 * MapText supplies well-formed maps to both groups, with one row replaced where damage is wanted.
 */
#include "recode/UnicodeMaps.h"

#include "recode/CodeTables.h"
#include "recode/RecodeFile.h"
#include "recode/TestTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A map of 8 rows whose byte 128 + k is U+0500 + k, with a row replaced where asked.
std::string MapText(const std::string& name, int badRow = -1, const std::string& bad = "") {
    std::string text = "code " + name + "\r\n";
    for (int row = 0; row < 8; ++row) {
        if (row == badRow) {
            text += bad + "\r\n";
            continue;
        }
        char line[16];
        // The label is the row's first byte in hexadecimal: row 0 gives "80:", row 7 gives "F0:".
        std::snprintf(line, sizeof line, "%X0:", 8 + row);
        text += line;
        for (int k = 0; k < 16; ++k) {
            // Row 7, k 15 gives 0500 + 70 + 0F = 057F, the last value of the map.
            std::snprintf(line, sizeof line, " %04X", 0x500 + 16 * row + k);
            text += line;
        }
        text += "\r\n";
    }
    return text;
}

TEST(UnicodeMapsParseTest, DamagedPartsAreLeftOutAndNoted) {
    // Twelve values of the sixteen a row needs. A case appends four more to fill the row, so that
    // just the last of them is at fault, or five to make it too long.
    const std::string row = "90: 0510 0511 0512 0513 0514 0515 0516 0517 0518 0519 051A 051B";
    struct ParseCase {
        const char* What;
        std::string Text;
        std::vector<std::string> Maps;
        std::size_t Problems;
    };
    // One fault costs the whole map but is noted once: the rows left over from a dropped map add
    // no problems of their own. In the case without a name, substr(9) cuts "code One" and the
    // carriage return, so the rows follow a nameless header. The garbage case gives its length
    // because its first byte is NUL, and its two lines make two problems.
    const std::vector<ParseCase> cases = {
        {"good map, comments and blanks", "; note\n\n" + MapText("One") + "  \n", {"One"}, 0},
        {"two maps", MapText("One") + MapText("Two"), {"One", "Two"}, 0},
        {"short row", MapText("One", 1, row), {}, 1},
        {"long row", MapText("One", 1, row + " 051C 051D 051E 051F 0520"), {}, 1},
        {"row out of order", MapText("One", 1, "A0:" + row.substr(3) + " 0 0 0 0"), {}, 1},
        {"missing row", MapText("One").substr(0, MapText("One").rfind("F0:")), {}, 1},
        {"row after the eighth", MapText("One") + row + " 051C 051D 051E 051F\n", {}, 1},
        {"not hexadecimal", MapText("One", 1, row + " 051C 051D 051E XYZW"), {}, 1},
        {"ASCII in the upper half", MapText("One", 1, row + " 051C 051D 051E 0041"), {}, 1},
        {"a surrogate", MapText("One", 1, row + " 051C 051D 051E D800"), {}, 1},
        {"above 10FFFF", MapText("One", 1, row + " 051C 051D 051E 110000"), {}, 1},
        {"one character twice", MapText("One", 1, row + " 051C 051D 051E 0500"), {}, 1},
        {"a second map of a name", MapText("One") + MapText("ONE"), {"One"}, 1},
        {"a code without a name", "code \n" + MapText("One").substr(9), {}, 1},
        {"a damaged map before a good one",
         MapText("One", 0, "80: 0") + MapText("Two"),
         {"Two"},
         1},
        {"a line outside any part", "80: 0500\n" + MapText("One"), {"One"}, 1},
        {"binary garbage", std::string("\x00\xFF\x1A\n\x80", 5), {}, 2},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.What);
        const TUnicodeMapsFile file = ParseUnicodeMaps(c.Text);
        std::vector<std::string> names;
        for (const auto& [name, map] : file.Maps)
            names.push_back(name);
        EXPECT_EQ(names, c.Maps);
        EXPECT_EQ(file.Problems.size(), c.Problems);
        // Good maps from MapText hold the same values whatever their name, so both ends of the
        // first one are enough to show that the rows landed in order.
        if (!file.Maps.empty()) {
            EXPECT_EQ(file.Maps[0].second[0], 0x500u);
            EXPECT_EQ(file.Maps[0].second[127], 0x57Fu);
        }
    }
}

// The five problems are the lines for 0041, 2013 and 2014, the second list for 00AB, and the nine
// entries for 2015. A bad entry drops its whole line: 2014 does not keep its valid 002D.
TEST(UnicodeMapsParseTest, LookAlikes) {
    const TUnicodeMapsFile file = ParseUnicodeMaps("look-alikes\n"
                                                   "2022: 2219 00B7 002A\n"
                                                   "00AB: 0022\n"
                                                   "0041: 0042\n"   // ASCII needs none
                                                   "2013:\n"        // no stand-in
                                                   "2014: 002D 0\n" // NUL is none
                                                   "00AB: 003F\n"   // a second list
                                                   "2015: 0001 0002 0003 0004 0005 0006 0007 "
                                                   "0008 0009\n");
    ASSERT_EQ(file.LookAlikes.size(), 2u);
    // 00AB comes first although the text lists 2022 before it, so the result is ordered by
    // character. Its first list stays, and the later 003F does not replace it.
    EXPECT_EQ(file.LookAlikes[0].first, 0xABu);
    EXPECT_EQ(file.LookAlikes[0].second, std::vector<char32_t>{'"'});
    EXPECT_EQ(file.LookAlikes[1].first, 0x2022u);
    EXPECT_EQ(file.LookAlikes[1].second, (std::vector<char32_t>{0x2219, 0xB7, '*'}));
    EXPECT_EQ(file.Problems.size(), 5u);
}

class UnicodeMapsLoadTest : public ::testing::Test {
protected:
    // Opens the tables with the given text as UNICODE.RUX; an empty text means that the file is
    // absent.
    void Load(const std::string& maps) {
        WriteTestTables(Drive, "data/");
        if (maps.empty())
            std::filesystem::remove(Drive.Host("data/UNICODE.RUX"));
        else
            Drive.Write("data/UNICODE.RUX", maps);
        // The order matters: SetDataDir takes no argument and relies on the command line set just
        // before it, and OpenCodeTables reads from the directory it finds.
        SetCommandLine({"", "//" + Drive.Dos("data")});
        SetDataDir();
        ASSERT_EQ(OpenCodeTables(), CodeTablesFault::None);
    }

    ScratchDrive Drive{'T', DriveRole::Current};
};

// The map "three" reaches code 3 whatever the case of its letters. "Nobody" matches no code, and
// that is not reported as a problem.
TEST_F(UnicodeMapsLoadTest, MapsGoToTheCodesOfTheirNames) {
    Load(TestUnicodeText() + MapText("three") + MapText("Nobody"));
    ASSERT_NE(UnicodeMapOf(PivotCode), nullptr);
    EXPECT_EQ((*UnicodeMapOf(PivotCode))[0], 0x400u);
    EXPECT_EQ(UnicodeMapOf(2), nullptr);
    ASSERT_NE(UnicodeMapOf(3), nullptr);
    EXPECT_EQ((*UnicodeMapOf(3))[0], 0x500u);
    // 0 is what a failed name lookup returns, and 5 is UTF-8, which has a number but no map of 128
    // characters.
    EXPECT_EQ(UnicodeMapOf(0), nullptr);
    EXPECT_EQ(UnicodeMapOf(5), nullptr);
    EXPECT_TRUE(UnicodeMapsProblems().empty());

    // UTF-8 follows the codes of CODES.RUX, found by number and by name.
    EXPECT_EQ(Utf8Code(), 5);
    EXPECT_EQ(LastCode(), 5);
    EXPECT_EQ(CodeName(5), "UTF-8");
    EXPECT_EQ(CodeName(6), "");
    for (const char* name : {"UTF-8", "utf-8", "Utf8", "UTF8"})
        EXPECT_EQ(CodeByName(name), 5) << name;
    EXPECT_EQ(CodeByName("UTF 8"), 0);

    // Code 3 converts through Unicode now: byte 128 + k is U+0500 + k, which the pivot code
    // lacks.
    Drive.Write("a.txt", "\x80z");
    std::uint64_t lost = 0;
    ASSERT_EQ(RecodeFile(Drive.Dos("a.txt"), Drive.Dos("b.txt"), 3, 5, LineEnds::AsTheyAre, lost),
              rfDone);
    // U+0500 takes two bytes in UTF-8, D4 80, while the ASCII "z" passes unchanged.
    EXPECT_TRUE(Drive.Read("b.txt") == "\xD4\x80z");
    ASSERT_EQ(RecodeFile(Drive.Dos("a.txt"), Drive.Dos("b.txt"), 3, 1, LineEnds::AsTheyAre, lost),
              rfDone);
    EXPECT_TRUE(Drive.Read("b.txt") == "?z");
    EXPECT_EQ(lost, 1u);
}

TEST_F(UnicodeMapsLoadTest, WithoutThePivotCodesMapThereIsNoUtf8) {
    // Two thousand bad lines with terminal escape sequences and long tails. The checks below
    // demand that the problem list stays short, that its lines stay under 120 characters and that
    // no escape character gets into them.
    std::string flood;
    for (int k = 0; k < 1000; ++k)
        flood += "code \x1B[2J\nB0: \x1B]0;title\x07" + std::string(200, 'x') + "\n";
    for (const std::string& maps : {std::string(), MapText("Alternative", 3, "B0: 0"),
                                    std::string("\xFF\xFE garbage"), flood}) {
        // The passes share one drive and the global tables, so each load must also replace what
        // the one before it left.
        Load(maps);
        EXPECT_EQ(UnicodeMapOf(PivotCode), nullptr);
        EXPECT_EQ(Utf8Code(), 0);
        // Without UTF-8 the last code is again the last one of CODES.RUX.
        EXPECT_EQ(LastCode(), CodeCount);
        EXPECT_EQ(CodeByName("UTF-8"), 0);
        EXPECT_FALSE(UnicodeMapsProblems().empty());
        EXPECT_LE(UnicodeMapsProblems().size(), 9u);
        for (const std::string& problem : UnicodeMapsProblems()) {
            EXPECT_EQ(problem.find('\x1B'), std::string::npos) << problem;
            EXPECT_LT(problem.size(), 120u) << problem;
        }
        // The codes still convert through their tables, and code 5 is unknown.
        Drive.Write("a.txt", "\x80");
        EXPECT_EQ(RecodeFile(Drive.Dos("a.txt"), Drive.Dos("b.txt"), 1, 2), rfDone);
        EXPECT_TRUE(Drive.Read("b.txt") == "\x81");
        EXPECT_EQ(RecodeFile(Drive.Dos("a.txt"), Drive.Dos("b.txt"), 1, 5), rfUnknownCode);
    }
}

} // namespace
