/*
 * Checks how the command line is read, how the start drives follow from it, and how paths and
 * letters are prepared for it. SetCommandLine replaces the parameter list of the whole process,
 * with element 0 standing for the program, and the reading functions answer from that list. A case
 * therefore sets its own list before it asks.
 */
#include "startup/services/CommandLine.h"

#include "common/ScratchDrive.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CommandLineTest, UpperCaseFoldsOnlyLatinLetters) {
    // The signs @ and ` come just before A and a, and { just after z, so a range that is one too
    // wide shows here.
    EXPECT_EQ(UpperCase("/t a.txt z{}@`"), "/T A.TXT Z{}@`");
    // Cyrillic letters of the DOS code page, and every byte above 127, stay.
    EXPECT_EQ(UpperCase("\xA0\xAF\xE0\xFF"), "\xA0\xAF\xE0\xFF");
}

TEST(CommandLineTest, SwitchOnMatchesAnyParameterThatBeginsWithTheSwitch) {
    struct SwitchCase {
        std::vector<std::string> Params;
        const char* Switch;
        bool On;
    };
    // A switch matches as a prefix, so "/dc" turns on "/D", but it must begin the parameter, so
    // "x/?" does not count.
    const std::vector<SwitchCase> cases = {
        {{"", "/?"}, "/?", true}, {{"", "a", "b", "/?"}, "/?", true}, {{"", "/t"}, "/T", true},
        {{"", "/T"}, "/t", true}, {{"", "/dc"}, "/D", true},          {{"", "x/?"}, "/?", false},
        {{"/?"}, "/?", false}, // parameter 0 is the program
        {{""}, "/?", false},
    };
    for (const SwitchCase& c : cases) {
        SetCommandLine(c.Params);
        EXPECT_EQ(SwitchOn(c.Switch), c.On) << c.Switch << " in " << c.Params.back();
    }
}

TEST(CommandLineTest, ParamStrOfAMissingParameterIsEmpty) {
    SetCommandLine({"C:\\RUX.EXE", "/T"});
    // The program itself is not counted: two elements give a count of 1.
    EXPECT_EQ(ParamCount(), 1);
    EXPECT_EQ(ParamStr(0), "C:\\RUX.EXE");
    EXPECT_EQ(ParamStr(2), "");
    EXPECT_EQ(ParamStr(-1), "");
}

TEST(CommandLineTest, ShortenPathKeepsHeadAndTail) {
    struct ShortCase {
        std::string Path;
        int Max;
        std::string Result;
    };
    // The cut form is three head characters, three dots and the tail that still fits: at 19 that
    // leaves 13. At 6 no tail is left, and at 3 the last three characters stand without dots.
    const std::vector<ShortCase> cases = {
        {"C:\\1234567890123456", 19, "C:\\1234567890123456"},
        {"C:\\12345678901234567", 19, "C:\\...5678901234567"},
        {"C:\\RECODE\\TEXTS\\LETTERS\\LETTER01.TXT", 19, "C:\\...\\LETTER01.TXT"},
        {"", 19, ""},
        {"ABCDEFG", 6, "ABC..."},
        {"ABCDEFG", 7, "ABCDEFG"},
        {"ABCDEFG", 3, "EFG"},
        {"ABCDEFG", 0, ""},
    };
    for (const ShortCase& c : cases) {
        const std::string result = ShortenPath(c.Path, c.Max);
        EXPECT_EQ(result, c.Result) << c.Path << " " << c.Max;
        EXPECT_LE(static_cast<int>(result.size()), c.Max);
    }
    // Characters 4 to 7 of a 20-character path give way to the dots.
    EXPECT_EQ(ShortenPath("ABCDEFGHIJKLMNOPQRST", 19), "ABC...HIJKLMNOPQRST");
}

TEST(CommandLineTest, StartDrivesFollowOnlyAnExactSlashD) {
    ScratchDrive drive('T', DriveRole::Current);
    struct DriveCase {
        std::vector<std::string> Params;
        char First, Second;
    };
    // The drives change only when "/D" is followed by exactly two parameters. The first letter of
    // each counts, in upper case; otherwise both stay on the current drive T.
    const std::vector<DriveCase> cases = {
        {{""}, 'T', 'T'},
        {{"", "/D", "C", "A"}, 'C', 'A'},
        {{"", "/d", "c", "a"}, 'C', 'A'},
        {{"", "/D", "Cdrive", "xyz"}, 'C', 'X'},
        {{"", "/D", "C"}, 'T', 'T'},
        {{"", "/D", "C", "A", "X"}, 'T', 'T'},
        {{"", "/DX", "C", "A"}, 'T', 'T'},
    };
    for (const DriveCase& c : cases) {
        SetCommandLine(c.Params);
        const StartDrives drives = ChooseStartDrives();
        EXPECT_EQ(drives.First, c.First) << c.Params.size();
        EXPECT_EQ(drives.Second, c.Second) << c.Params.size();
    }
}

} // namespace
