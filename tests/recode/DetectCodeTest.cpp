// Detecting the code of a text: every code on short and long Russian and Ukrainian text,
// ASCII, UTF-8 and the cases that cannot be told.

#include "recode/DetectCode.h"

#include "recode/FindRepair.h"
#include "recode/IconvCodes.h"
#include "recode/RepairUndo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// The text the best answer decodes the bytes to, in UTF-8; empty when iconv cannot.
std::string BestDecoding(const DetectResult& result, const std::string& bytes) {
    return IconvConvert(bytes, IconvName(result.BestCode()), "UTF-8").value_or("");
}

struct Sample {
    const char* Name;
    const char* Text;
};

// Each text must be found clearly in every listed code that can hold it, so a new sample has to
// carry enough letters to set the codes apart.
const Sample Samples[] = {
    {"Russian line of 20", "Файл не найден, увы."},
    {"Ukrainian line of 20", "Не вдалося відкрити."},
    {"file names", "отчёт.txt  письмо.doc  фото.jpg  смета.xls"},
    {"Ukrainian names", "Київ Львів Одеса Харків"},
    {"capitals", "ВНИМАНИЕ: ФАЙЛ ПОВРЕЖДЁН"},
    {"Russian paragraph",
     "Программа перекодирует текстовые файлы из одной кириллической кодировки в другую. "
     "Если кодировка файла неизвестна, она определяется по первым строкам текста."},
    {"Ukrainian paragraph",
     "Програма перекодовує текстові файли з одного кодування кирилиці в інше. Якщо "
     "кодування файлу невідоме, воно визначається за першими рядками тексту: ґанок, "
     "їжак, єнот."},
    {"Belarusian paragraph",
     "Праграма перакадоўвае тэкставыя файлы з адной кірылічнай кадыроўкі ў іншую, калі "
     "кадыроўка файла невядомая."},
};

TEST(DetectCodeTest, EachCodeIsFoundOnShortAndLongText) {
    for (const Sample& sample : Samples) {
        for (const IconvCode& code : IconvCodes()) {
            const std::optional<std::string> bytes = IconvConvert(sample.Text, "UTF-8", code.Name);
            if (!bytes) continue; // a code that cannot hold the text
            const DetectResult result = DetectCode(Bytes(*bytes), IconvCodeList());
            // The decoded text is compared, not the code number, because several codes can read
            // the same bytes alike and any of them is then right.
            EXPECT_EQ(BestDecoding(result, *bytes), sample.Text)
                << sample.Name << " in " << code.Name << ", found " << IconvName(result.BestCode());
            EXPECT_EQ(result.Verdict, DetectVerdict::Clear) << sample.Name << " in " << code.Name;
        }
    }
}

TEST(DetectCodeTest, CodesThatReadTheTextAlikeAreOneAnswer) {
    // Russian text has none of the letters in which KOI8-U differs from KOI8-R.
    const std::string koi8 = *IconvConvert("Привет, мир", "UTF-8", "KOI8-R");
    const DetectResult result = DetectCode(Bytes(koi8), IconvCodeList());
    ASSERT_FALSE(result.Answers.empty());
    EXPECT_EQ(result.Answers.front().Codes, (std::vector<std::uint8_t>{3, 6}));
    // Adding up the codes of the answers shows that grouping drops none of them.
    std::size_t codes = 0;
    for (const DetectAnswer& answer : result.Answers)
        codes += answer.Codes.size();
    EXPECT_EQ(codes, IconvCodes().size());
    for (std::size_t i = 1; i < result.Answers.size(); ++i)
        EXPECT_GE(result.Answers[i - 1].Score, result.Answers[i].Score);
}

TEST(DetectCodeTest, AsciiIsAnyCode) {
    // The empty text counts as ASCII too. The last string needs its explicit length, or it would
    // end at the zero byte.
    for (const std::string& text :
         {std::string(), std::string("plain text\r\n"), std::string("a\0b", 3)}) {
        const DetectResult result = DetectCode(Bytes(text), IconvCodeList());
        EXPECT_EQ(result.Verdict, DetectVerdict::Ascii);
        ASSERT_EQ(result.Answers.size(), 1u);
        EXPECT_EQ(result.Answers.front().Codes.size(), IconvCodes().size());
        // There is one answer, yet it singles out no code, so the result must not count as clear.
        EXPECT_FALSE(result.Clear());
    }
}

TEST(DetectCodeTest, Utf8IsFoundByItsForm) {
    struct Case {
        const char* Name;
        std::string Text;
    };
    // One byte short of the sample size, so the two bytes of "ж" fall on either side of the
    // sample's end. The lone first byte there must not be taken for broken UTF-8.
    std::string cut(DetectSampleBytes - 1, 'x');
    cut += "ж and more after the first bytes";
    const Case cases[] = {
        {"Cyrillic", "Привет, мир"},
        {"no Cyrillic", "Grüße, café"},
        {"sequence cut by the sample's end", cut},
    };
    for (const Case& c : cases) {
        const DetectResult result = DetectCode(Bytes(c.Text), IconvCodeList());
        EXPECT_EQ(result.BestCode(), IconvUtf8Code) << c.Name;
        EXPECT_EQ(result.Verdict, DetectVerdict::Clear) << c.Name;
    }
}

TEST(DetectCodeTest, TextBrokenAsUtf8IsNotUtf8) {
    // Latin-1: no code of the list reads it as Cyrillic, and its bytes are no UTF-8.
    const std::string latin1 = *IconvConvert("cafés à côté", "UTF-8", "ISO-8859-1");
    const DetectResult result = DetectCode(Bytes(latin1), IconvCodeList());
    EXPECT_NE(result.BestCode(), IconvUtf8Code);
    EXPECT_EQ(result.Answers.back().Codes.front(), IconvUtf8Code);
}

TEST(DetectCodeTest, UnclearWhenNoCyrillicOrTooClose) {
    // Frame characters are bytes above 0x7F, so this is not ASCII, but they give no letters to
    // judge a code by.
    const std::string frame = *IconvConvert("╔════╗\n║    ║\n╚════╝\n", "UTF-8", "CP866");
    const DetectResult graphics = DetectCode(Bytes(frame), IconvCodeList());
    EXPECT_EQ(graphics.Verdict, DetectVerdict::NoCyrillic);
    EXPECT_FALSE(graphics.Clear());

    // "С" in Windows-1251 is an em dash in Mac Cyrillic, and the rest reads alike.
    const std::string dash = *IconvConvert("С параметром", "UTF-8", "CP1251");
    const DetectResult close = DetectCode(Bytes(dash), IconvCodeList());
    EXPECT_EQ(close.Verdict, DetectVerdict::TooClose);
    EXPECT_LT(close.Margin, DetectClearMargin);
    ASSERT_GE(close.Answers.size(), 2u);
    // Both codes must be among the best two, but their order is left open because the scores are
    // so close.
    const std::vector<std::uint8_t> bestTwo = {close.Answers[0].Codes.front(),
                                               close.Answers[1].Codes.front()};
    EXPECT_NE(std::find(bestTwo.begin(), bestTwo.end(), 2), bestTwo.end());
    EXPECT_NE(std::find(bestTwo.begin(), bestTwo.end(), 5), bestTwo.end());
}

TEST(DetectCodeTest, OnlyTheFirstBytesCount) {
    std::string text = *IconvConvert("Текст в кодировке КОИ-8. ", "UTF-8", "KOI8-R");
    // The text must fill the whole sample; otherwise the tail appended below would fall inside it
    // and count.
    while (text.size() < DetectSampleBytes)
        text += text;
    // Past the sample, the same text in another code changes nothing.
    const std::string tail = *IconvConvert("Текст в кодировке CP866. ", "UTF-8", "CP866");
    const DetectResult before =
        DetectCode(Bytes(text.substr(0, DetectSampleBytes)), IconvCodeList());
    const DetectResult after =
        DetectCode(Bytes(text.substr(0, DetectSampleBytes) + tail + tail), IconvCodeList());
    EXPECT_EQ(after.BestCode(), 3);
    // Equal scores, not just the same best code, show that the bytes past the sample had no
    // influence.
    EXPECT_EQ(after.Answers.front().Score, before.Answers.front().Score);
}

TEST(DetectCodeTest, UnreadableWhenNoCodeOfTheListCanHaveGivenTheText) {
    const std::string koi8 = *IconvConvert("Привет, мир", "UTF-8", "KOI8-R");
    // With no codes at all there is nothing to answer with, and the verdict must say so rather
    // than fail.
    EXPECT_EQ(DetectCode(Bytes(koi8), DetectCodeList{}).Verdict, DetectVerdict::Unreadable);
    // A list with UTF-8 alone. The KOI8-R bytes are not valid UTF-8, so it cannot explain them,
    // while the last check shows that the same list works for text that is.
    const DetectCodeList utf8Only{{}, IconvUtf8Code};
    const DetectResult result = DetectCode(Bytes(koi8), utf8Only);
    EXPECT_EQ(result.Verdict, DetectVerdict::Unreadable);
    EXPECT_FALSE(result.Clear());
    EXPECT_EQ(DetectCode(Bytes("Привет"), utf8Only).Verdict, DetectVerdict::Clear);
}

TEST(DetectCodeTest, AnyBytesAndOddMapsGiveEveryCodeOnce) {
    // A code a user made: half its bytes undefined, one read as ASCII.
    DetectCodeList codes = IconvCodeList();
    CodeUpperHalf odd{10, {}};
    // Fills every second byte from 32 positions that repeat, so 0x80 and 0xA0 both read as U+0430.
    // The map thus has gaps and also several bytes for one character. Byte 0x81 then becomes a
    // Latin "A".
    for (std::size_t i = 0; i < odd.Upper.size(); i += 2)
        odd.Upper[i] = 0x0430 + static_cast<char32_t>(i % 32);
    odd.Upper[1] = U'A';
    codes.EightBit.push_back(odd);
    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(64);
    for (const std::size_t size : {1u, 2u, 3u, 20u, 300u, 70000u}) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        const DetectResult result = DetectCode(Bytes(bytes), codes);
        // The codes of the answers are collected and sorted; equality with 1 to 10 means that none
        // is missing and none appears in two answers.
        std::vector<std::uint8_t> seen;
        for (const DetectAnswer& answer : result.Answers)
            seen.insert(seen.end(), answer.Codes.begin(), answer.Codes.end());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(seen, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << size;
        // Random bytes may or may not yield a repair. If one is proposed, undoing it on the same
        // leading sample must succeed, since a proposal that cannot be carried out is of no use.
        if (const std::optional<RepairFinding> found = BestRepair(Bytes(bytes), codes)) {
            const std::string sample = bytes.substr(0, DetectSampleBytes);
            EXPECT_TRUE(UndoRepair(found->Chain, codes, Bytes(sample)).has_value()) << size;
        }
    }
}

TEST(DetectCodeTest, OnlyTheCodesOfTheList) {
    DetectCodeList list;
    list.EightBit.push_back(IconvCodeList().EightBit[1]); // Windows-1251
    const std::string koi8 = *IconvConvert("Привет, мир", "UTF-8", "KOI8-R");
    // Windows-1251 is the sole candidate and can read these bytes, though as the wrong letters, so
    // it is still the answer. Detection ranks the codes it is given and cannot point to one
    // outside the list.
    const DetectResult result = DetectCode(Bytes(koi8), list);
    ASSERT_EQ(result.Answers.size(), 1u);
    EXPECT_EQ(result.BestCode(), 2);
    // Find gives a pointer into the list itself, not a copy, so it is good only while the list
    // lives and its entries stay put. A code that is not listed gives null.
    EXPECT_EQ(list.Find(2), &list.EightBit[0].Upper);
    EXPECT_EQ(list.Find(3), nullptr);
}

} // namespace
