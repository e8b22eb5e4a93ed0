/*
 * Checks the naming rules on plain strings, without a drive. AssignDosNames takes all the entries
 * of a directory together, because an alias depends on the other names, and returns the DOS names
 * in the order of the entries. CreationHostName works the other way, from a DOS name to the host
 * name a new file gets. The rest covers wildcard matching, conversion between UTF-8 and code page
 * 866, and ASCII case.
 */
#include "dos/Cp866.h"
#include "dos/DosNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(const std::vector<dos::HostName>& entries) {
    return dos::AssignDosNames(entries);
}

TEST(NamesTest, ShortNamesKeepTheirFormAndLongOnesGetNumberedAliases) {
    // The flag in the second member adds .EXE, but only to a name without an extension: tool
    // becomes TOOL.EXE while lib.so stays LIB.SO.
    const std::vector<dos::HostName> entries = {
        {"LongFile Name.txt"},
        {"README"},
        {"a.b.c.txt"},
        {"longfile.text"},
        {"longfile2.text"},
        {"readme"},
        {"readme.txt"},
        {".bashrc"},
        {"x y.c"},
        {"name."},
        {"tool", true},
        {"longtoolname", true},
        {"lib.so", true},
        {"[brackets].txt"},
        {"12345678.1234"},
    };
    // Only the last dot separates the extension, so a.b.c.txt joins its first parts into
    // ABC~1.TXT. Numbers are counted for base and extension together: LONGFI~1.TXT and
    // LONGFI~1.TEX can stand side by side, and longfile2.text moves on to ~2.
    const std::vector<std::string> expected = {
        "LONGFI~1.TXT", "README",       "ABC~1.TXT", "LONGFI~1.TEX", "LONGFI~2.TEX",
        "README~1",     "README.TXT",   "BASHRC~1",  "XY~1.C",       "NAME~1",
        "TOOL.EXE",     "LONGTO~1.EXE", "LIB.SO",    "_BRACK~1.TXT", "123456~1.123",
    };
    EXPECT_EQ(Names(entries), expected);
}

TEST(NamesTest, AliasesAreStableAndNeverTakeARealName) {
    // A real file already called LONGFI~1.TXT keeps it; the long name moves on to ~2.
    const std::vector<dos::HostName> entries = {{"LONGFI~1.TXT"}, {"longfile name.txt"}};
    EXPECT_EQ(Names(entries), (std::vector<std::string>{"LONGFI~1.TXT", "LONGFI~2.TXT"}));
    // The same list must give the same names each time, or a name shown earlier could lead to
    // another file.
    EXPECT_EQ(Names(entries), Names(entries));

    std::vector<dos::HostName> many;
    for (int i = 0; i < 12; ++i)
        many.push_back({"verylongname" + std::to_string(100 + i) + ".txt"});
    const std::vector<std::string> names = Names(many);
    EXPECT_EQ(names[0], "VERYLO~1.TXT");
    EXPECT_EQ(names[8], "VERYLO~9.TXT");
    // The tail ~10 takes three places, so the base shrinks from VERYLO to VERYL to stay within
    // eight.
    EXPECT_EQ(names[9], "VERYL~10.TXT");
    EXPECT_EQ(names[11], "VERYL~12.TXT");
}

TEST(NamesTest, ALargeDirectoryOfNamesEqualButForCaseGetsOneNameEach) {
    std::vector<dos::HostName> entries;
    for (int i = 0; i < 3000; ++i) {
        entries.push_back({"F" + std::to_string(10000 + i) + ".TXT"});
        entries.push_back({"f" + std::to_string(10000 + i) + ".txt"});
    }
    // Capital F sorts before small f, so the first 3000 entries are the upper-case names. Index
    // 3000 is then f10000.txt, the rival of index 0.
    std::sort(entries.begin(), entries.end(),
              [](const dos::HostName& a, const dos::HostName& b) { return a.Name < b.Name; });
    const std::vector<std::string> names = Names(entries);
    const std::set<std::string> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), entries.size());
    // The first in host order keeps the form, the other gets an alias.
    EXPECT_EQ(names.front(), "F10000.TXT");
    EXPECT_EQ(names[3000].substr(0, 6), "F10000");
    EXPECT_NE(names[3000].find('~'), std::string::npos);
}

TEST(NamesTest, CyrillicBecomesCodePage866AndOtherCharactersMakeAliases) {
    const std::vector<dos::HostName> entries = {
        {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt"}, // Привет.txt
        {"caf\xC3\xA9.txt"},                                      // café.txt
        {"bad\xFF.txt"},                                          // an invalid UTF-8 byte
        {"\xD0\x81\xD0\xBB\xD0\xBA\xD0\xB0"},                     // Ёлка
    };
    // Only ASCII letters are raised to capitals; the Cyrillic ones keep their case, as the small
    // letters after the first one show.
    const std::vector<std::string> expected = {"\x8F\xE0\xA8\xA2\xA5\xE2.TXT", "CAF_~1.TXT",
                                               "BAD_~1.TXT", "\xF0\xAB\xAA\xA0"};
    EXPECT_EQ(Names(entries), expected);
}

TEST(NamesTest, NamesEqualIgnoringCyrillicCaseDoNotBothKeepTheirForm) {
    // ПРИВЕТ and привет: the second one gets an alias.
    const std::vector<dos::HostName> entries = {
        {"\xD0\x9F\xD0\xA0\xD0\x98\xD0\x92\xD0\x95\xD0\xA2"},
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"}};
    const std::vector<std::string> names = Names(entries);
    EXPECT_EQ(names[0], "\x8F\x90\x88\x82\x85\x92");
    // Cyrillic case is ignored when names are compared but kept in the result, so the alias still
    // has small letters. Six letters and ~1 fill the eight places.
    EXPECT_EQ(names[1], "\xAF\xE0\xA8\xA2\xA5\xE2~1");
}

// A single small letter, Latin or Cyrillic, keeps the whole name as typed. Without one, every
// letter is lowered, Cyrillic included.
TEST(NamesTest, CreationRuleLowersTextWithoutLowerCaseLetters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"README.TXT", "readme.txt"},
        {"ReadMe.TXT", "ReadMe.TXT"},
        {"123.TXT", "123.txt"},
        {"\x8F\x90\x88\x82\x85\x92.TXT", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.txt"},
        {"\x8F\xE0\xA8\xA2\xA5\xE2", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        // Code page 866 text that happens to be valid UTF-8 (сон.txt) is still code page 866.
        {"\xE1\xAE\xAD.txt", "\xD1\x81\xD0\xBE\xD0\xBD.txt"},
        {"NOTES \x8F.TXT", "notes \xD0\xBF.txt"},
    };
    for (const auto& [given, host] : cases)
        EXPECT_EQ(dos::CreationHostName(given), host) << given;
}

// Base and extension are matched apart, so a pattern without a dot asks for a name without an
// extension. Whatever follows a star within its part is ignored, which is why A*B.C matches
// AXXX.C. A question mark may match nothing at the end of a part, and Cyrillic case does not
// count.
TEST(NamesTest, WildcardsFollowTheDosRules) {
    struct Case {
        const char* Pattern;
        const char* Name;
        bool Match;
    };
    const std::vector<Case> cases = {
        {"*.*", "README.TXT", true},
        {"*.*", "README", true},
        {"*", "README", true},
        {"*", "README.TXT", false},
        {"*.TXT", "a.txt", true},
        {"*.TXT", "A.TX", false},
        {"R?ADME.*", "README.DOC", true},
        {"?", "AB", false},
        {"??", "A", true},
        {"A*B.C", "AXXX.C", true},
        {"*.T*", "X.TXT", true},
        {"*.", "NOEXT", true},
        {"*.", "X.TXT", false},
        {"*.*", ".", true},
        {"*.TXT", "..", false},
        {"\xAF*.*", "\x8F\xE0\xA8.TXT", true},
        {"RUX*.TMP", "RUX12.TMP", true},
        {"RUX*.TMP", "XRUX.TMP", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::WildMatch(c.Pattern, c.Name), c.Match) << c.Pattern << " " << c.Name;
}

TEST(NamesTest, CodePage866RoundTripsEveryHighByte) {
    std::string all;
    // The counter is an int because an eight-bit one could never pass 0xFF and end the loop.
    for (int c = 0x80; c <= 0xFF; ++c)
        all += static_cast<char>(c);
    std::string back;
    EXPECT_TRUE(dos::Utf8ToCp866(dos::Cp866ToUtf8(all), back));
    EXPECT_EQ(back, all);
    EXPECT_FALSE(dos::Utf8ToCp866("\xE2\x82\xAC", back)); // the euro sign
    // A failed conversion still gives text, and it replaces what back held: the three bytes of the
    // euro sign become one underscore.
    EXPECT_EQ(back, "_");
    EXPECT_FALSE(dos::Utf8ToCp866("\xC3", back));     // cut sequence
    EXPECT_FALSE(dos::Utf8ToCp866("\xC0\xAF", back)); // overlong slash
    // The overlong form is not decoded to a slash, which would act as a path separator; each of
    // its two bytes becomes an underscore.
    EXPECT_EQ(back, "__");
}

TEST(NamesTest, AsciiCaseLeavesEveryOtherByte) {
    // Cyrillic а (0xA0), я (0xEF) and ё (0xF1) stay small; only a to z change.
    EXPECT_EQ(dos::UpperAscii("az AZ 09 `{ \xA0\xEF\xF1 ~"), "AZ AZ 09 `{ \xA0\xEF\xF1 ~");
    EXPECT_EQ(dos::LowerAscii("AZ az @[ \x80\x9F\xF0"), "az az @[ \x80\x9F\xF0");
    int changed = 0;
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        if (dos::UpperAscii(ch) == ch) continue;
        ++changed;
        EXPECT_EQ(dos::UpperAscii(ch), c - 'a' + 'A') << c;
    }
    // The loop skips bytes that do not change, so without this count it would also pass if no
    // letter were raised.
    EXPECT_EQ(changed, 26);
}

} // namespace
