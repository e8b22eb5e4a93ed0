// Recoding files with the shipped data: every pair of codes against iconv, the counts of lost
// characters, and a code added by a user without a Unicode map.

#include "recode/RecodeFile.h"

#include "common/DriveMapping.h"
#include "recode/CodeTables.h"
#include "recode/IconvReference.h"
#include "recode/TestTables.h"
#include "recode/UnicodeMaps.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <vector>

namespace {

std::string SourceDir() {
    const char* dir = std::getenv("RUX_SOURCE_DIR");
    return dir != nullptr ? dir : RUX_SOURCE_DIR_FALLBACK;
}

constexpr std::uint8_t Utf8 = 9;

// Russian and Ukrainian, with the signs such texts hold.
const char* const SampleText =
    "Широкая электрификация южных губерний даст мощный толчок подъёму сельского хозяйства.\r\n"
    "Чуєш, їх двох на ґанку? Ґава і Їжак: «Єва п'є чай» — сказав Іван, № 5, 10 °C.\r\n"
    "Съешь же ещё этих мягких французских булок, да выпей чаю.\n";

std::vector<char32_t> Characters(const std::string& utf8) {
    const std::optional<std::string> wide = IconvConvert(utf8, "UTF-8", "UTF-32LE");
    std::vector<char32_t> result;
    for (std::size_t i = 0; wide && i + 4 <= wide->size(); i += 4) {
        char32_t c = 0;
        for (int k = 3; k >= 0; --k)
            c = c << 8 | static_cast<std::uint8_t>((*wide)[i + static_cast<std::size_t>(k)]);
        result.push_back(c);
    }
    return result;
}

class UnicodeConversionTest : public ::testing::Test {
protected:
    void SetUp() override {
        UseData("S:");
        unsetenv("TMP");
    }
    void TearDown() override { unsetenv("TMP"); }
    static void UseData(const std::string& dir) {
        SetCommandLine({"", "//" + dir});
        SetDataDir();
        ASSERT_EQ(OpenCodeTables(), CodeTablesFault::None);
    }
    // The characters of a code's upper half; all of them for UTF-8.
    static std::set<char32_t> Has(std::uint8_t code) {
        const std::vector<char32_t> upper = IconvUpperHalf(IconvNames()[code]);
        return {upper.begin(), upper.end()};
    }

    const DriveMapping Data{'S', SourceDir() + "/data"};
    ScratchDrive Drive{'T', DriveRole::Current};
};

TEST_F(UnicodeConversionTest, EveryOrderedPairConvertsAsIconvInOnePassAndInPlace) {
    if (IconvUpperHalf("CP866").empty()) GTEST_SKIP() << "iconv lacks the code pages";
    ASSERT_EQ(Utf8Code(), Utf8);
    for (std::uint8_t s = 1; s <= Utf8; ++s) {
        for (std::uint8_t t = 1; t <= Utf8; ++t) {
            if (s == t) continue;
            SCOPED_TRACE(std::string(IconvNames()[s]) + " -> " + IconvNames()[t]);
            // The sample's characters that both codes have, then every other character of the
            // 8-bit side (of both when neither is UTF-8) that the other side has.
            const std::set<char32_t> sourceHas = s == Utf8 ? Has(t) : Has(s);
            const std::set<char32_t> targetHas = t == Utf8 ? Has(s) : Has(t);
            const auto both = [&](char32_t c) {
                return c < 128 || (sourceHas.count(c) != 0 && targetHas.count(c) != 0);
            };
            std::string text;
            for (char32_t c : Characters(SampleText)) {
                if (both(c)) text += Utf8Of(c);
            }
            int inLine = 0;
            for (char32_t c : sourceHas) {
                if (c == 0 || !both(c)) continue;
                text += Utf8Of(c);
                if (++inLine % 16 == 0) text += "\r\n";
            }
            const std::optional<std::string> source = IconvConvert(text, "UTF-8", IconvNames()[s]);
            const std::optional<std::string> expected =
                IconvConvert(text, "UTF-8", IconvNames()[t]);
            ASSERT_TRUE(source && expected);

            Drive.Write("src.txt", *source);
            std::uint64_t lost = 99;
            ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos("out.txt"), s, t,
                                 LineEnds::AsTheyAre, lost),
                      rfDone);
            EXPECT_TRUE(Drive.Read("out.txt") == *expected);
            EXPECT_EQ(lost, 0u);

            ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos("src.txt"), s, t,
                                 LineEnds::AsTheyAre, lost),
                      rfDone);
            EXPECT_TRUE(Drive.Read("src.txt") == *expected);
            EXPECT_EQ(lost, 0u);
        }
    }
}

TEST_F(UnicodeConversionTest, LongMixedTextsToAndFromUtf8AsIconv) {
    if (IconvUpperHalf("CP866").empty()) GTEST_SKIP() << "iconv lacks the code pages";
    std::mt19937 random(1251);
    for (std::uint8_t code : {std::uint8_t(1), std::uint8_t(2), std::uint8_t(6)}) {
        SCOPED_TRACE(IconvNames()[code]);
        // Mostly letters and blanks, now and then any other character of the code.
        const std::vector<char32_t> upper = IconvUpperHalf(IconvNames()[code]);
        std::string text;
        while (text.size() < 300000) {
            const unsigned pick = random() % 100;
            char32_t c = pick < 75 ? 0x410 + random() % 64 : pick < 95 ? ' ' + random() % 95 : 0;
            if (c == 0) c = upper[random() % 128];
            if (c != 0) text += Utf8Of(c);
        }
        const std::string bytes = *IconvConvert(text, "UTF-8", IconvNames()[code]);
        Drive.Write("code.txt", bytes);
        Drive.Write("utf8.txt", text);
        std::uint64_t lost = 99;
        ASSERT_EQ(RecodeFile(Drive.Dos("code.txt"), Drive.Dos("out.txt"), code, Utf8,
                             LineEnds::AsTheyAre, lost),
                  rfDone);
        EXPECT_TRUE(Drive.Read("out.txt") == text);
        EXPECT_EQ(lost, 0u);
        ASSERT_EQ(RecodeFile(Drive.Dos("utf8.txt"), Drive.Dos("out.txt"), Utf8, code,
                             LineEnds::AsTheyAre, lost),
                  rfDone);
        EXPECT_TRUE(Drive.Read("out.txt") == bytes);
        EXPECT_EQ(lost, 0u);

        // Now and then a letter of U+0400..U+047F that the code lacks: each counts once.
        std::string lossy;
        std::uint64_t lacking = 0;
        for (char32_t c : Characters(text)) {
            if (random() % 40 == 0) {
                const char32_t other = 0x400 + random() % 128;
                if (!IconvConvert(Utf8Of(other), "UTF-8", IconvNames()[code])) ++lacking;
                lossy += Utf8Of(other);
            }
            lossy += Utf8Of(c);
        }
        Drive.Write("lossy.txt", lossy);
        ASSERT_EQ(RecodeFile(Drive.Dos("lossy.txt"), Drive.Dos("out.txt"), Utf8, code,
                             LineEnds::AsTheyAre, lost),
                  rfDone);
        EXPECT_GT(lacking, 100u);
        EXPECT_EQ(lost, lacking);
    }
}

TEST_F(UnicodeConversionTest, LossesAreCountedExactly) {
    if (IconvUpperHalf("CP866").empty()) GTEST_SKIP() << "iconv lacks the code pages";
    // Ukrainian from Windows-1251 into KOI8-R: each character that KOI8-R lacks counts once.
    const std::string ukrainian = "Чуєш, їх двох на ґанку? Ґава і Їжак: «Єва п'є чай» — Іван.\r\n";
    std::uint64_t lacking = 0;
    for (char32_t c : Characters(ukrainian)) {
        if (!IconvConvert(Utf8Of(c), "UTF-8", "KOI8-R")) ++lacking;
    }
    ASSERT_EQ(lacking, 12u); // є ї ґ Ґ і Ї « Є є » — І
    Drive.Write("uk.txt", *IconvConvert(ukrainian, "UTF-8", "CP1251"));
    std::uint64_t lost = 0;
    ASSERT_EQ(RecodeFile(Drive.Dos("uk.txt"), Drive.Dos("uk.koi"), 2, 3, LineEnds::AsTheyAre, lost),
              rfDone);
    EXPECT_EQ(lost, lacking);
    // The look-alikes: the nearest Russian or Latin letter, " for guillemets, - for the dash.
    EXPECT_TRUE(Drive.Read("uk.koi") ==
                *IconvConvert("Чуэш, iх двох на ганку? Гава i Iжак: \"Эва п'э чай\" - Iван.\r\n",
                              "UTF-8", "KOI8-R"));

    // Invalid UTF-8: a lone continuation byte, an overlong form, a surrogate (three pieces), a
    // character Windows-1251 lacks and a sequence cut by the end of the file; the byte-order
    // mark at the start is no character.
    const std::string broken =
        "\xEF\xBB\xBFПривет\x80мир\xC0\xAF\xED\xA0\x80 \xF0\x9F\x98\x80!\xE2\x82";
    Drive.Write("broken.txt", broken);
    ASSERT_EQ(RecodeFile(Drive.Dos("broken.txt"), Drive.Dos("broken.1251"), Utf8, 2,
                         LineEnds::AsTheyAre, lost),
              rfDone);
    EXPECT_EQ(lost, 8u);
    EXPECT_TRUE(Drive.Read("broken.1251") ==
                *IconvConvert("Привет?мир????? ?!?", "UTF-8", "CP1251"));
}

TEST_F(UnicodeConversionTest, ACodeWithoutAMapConvertsThroughItsTables) {
    // The shipped codes and one more, "User code", whose tables mirror the upper half both ways
    // and which UNICODE.RUX does not know.
    const std::string data = SourceDir() + "/data/";
    std::ifstream codesIn(data + "CODES.RUX", std::ios::binary);
    std::string codes(std::istreambuf_iterator<char>(codesIn), {});
    codes[0] = '8';
    codes += "User code\r\n";
    std::ifstream tablesIn(data + "TABLES.RUX", std::ios::binary);
    std::string tables(std::istreambuf_iterator<char>(tablesIn), {});
    tables +=
        Mapped(AllBytes(), TestMirror).substr(128) + Mapped(AllBytes(), TestMirror).substr(128);
    std::ifstream mapsIn(data + "UNICODE.RUX", std::ios::binary);
    Drive.Write("data/CODES.RUX", codes);
    Drive.Write("data/TABLES.RUX", tables);
    Drive.Write("data/UNICODE.RUX", std::string(std::istreambuf_iterator<char>(mapsIn), {}));
    UseData(Drive.Dos("data"));
    const std::uint8_t user = 9;
    ASSERT_EQ(CodeName(user), "User code");
    ASSERT_EQ(UnicodeMapOf(user), nullptr);
    ASSERT_EQ(Utf8Code(), 10);
    setenv("TMP", Drive.Dos("").substr(0, 2).c_str(), 1);

    // A Russian text longer than a round of two passes, one byte off the blocks, so that
    // characters of the UTF-8 form straddle the block ends.
    std::string russian = "x";
    while (russian.size() < 7'000'000)
        russian += "Съешь же ещё этих мягких французских булок, да выпей чаю. ";
    const std::string pivot = *IconvConvert(russian, "UTF-8", "CP866");
    const std::string userText = Mapped(pivot, TestMirror);

    struct UserCase {
        const char* What;
        std::uint8_t Source, Target;
        std::string From, To;
    };
    const std::vector<UserCase> cases = {
        {"from the pivot code, one pass", 1, user, pivot, userText},
        {"to Windows-1251, two passes", user, 2, userText,
         *IconvConvert(russian, "UTF-8", "CP1251")},
        {"from UTF-8, two passes", Utf8Code(), user, russian, userText},
        {"to UTF-8, two passes", user, Utf8Code(), userText, russian},
    };
    for (const UserCase& c : cases) {
        Drive.Write("in.txt", c.From);
        std::uint64_t lost = 99;
        ASSERT_EQ(RecodeFile(Drive.Dos("in.txt"), Drive.Dos("out.txt"), c.Source, c.Target,
                             LineEnds::AsTheyAre, lost),
                  rfDone)
            << c.What;
        EXPECT_TRUE(Drive.Read("out.txt") == c.To) << c.What;
        EXPECT_EQ(lost, 0u) << c.What;
    }

    // What the pivot code's box drawing becomes in Windows-1251 counts in the second pass.
    Drive.Write("box.txt", Mapped("\xC9\xCD\xBB ok", TestMirror));
    std::uint64_t lost = 0;
    ASSERT_EQ(
        RecodeFile(Drive.Dos("box.txt"), Drive.Dos("box.1251"), user, 2, LineEnds::Unix, lost),
        rfDone);
    EXPECT_TRUE(Drive.Read("box.1251") == "+-+ ok");
    EXPECT_EQ(lost, 3u);
}

} // namespace
