// Repairing text damaged by wrong conversions: found and undone byte for byte for every pair
// of codes, once and twice; never offered for text that is right; undone block by block.

#include "recode/FindRepair.h"
#include "recode/RepairUndo.h"

#include "recode/IconvCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Texts with many capitals, since some codes differ only there. Windows-1251 leaves 0x98
// undefined, so capital Ш of the DOS codes and И in UTF-8 cannot go through it: the first
// text has neither, nor ё, which many codes place among box drawing.
const char* const RussianText =
    "Уважаемая Анна Петровна! Программа RUX перекодирует текстовые файлы из одной "
    "кириллической кодировки в другую. Если Вы не знаете, в какой кодировке записан файл, "
    "Она определит это сама. Ящик, Юла, Щука, Эхо, Фото, Хлеб, Цирк, Чай, Жизнь, Зима, "
    "Йод, Кот, Лес, Мир, Нос, Окно, Роза, Сад, Туча, Утро, Вера, Град, Дом, Павел и Яков "
    "пришли в Москву.";
const char* const RussianTextWithAllLetters =
    "Ёлки и Шишки, Игорь и Шура: съешь же ещё этих мягких французских булок, да выпей чаю. "
    "ЭТО ПРОВЕРКА ВСЕХ БУКВ РУССКОГО АЛФАВИТА, ВКЛЮЧАЯ Ё, Ъ И Ы.";
const char* const UkrainianText =
    "Шановна пані Олено! Програма RUX перекодовує текстові файли з одного кодування "
    "кирилиці в інше. Якщо Ви не знаєте, яке кодування має файл, вона визначить це сама. "
    "Їжак, Ірина, Єва, Ґанок, Юрій, Щастя, Чернігів, Житомир, Львів, Київ, Одеса, Харків "
    "і Ужгород чекають на гостей; ґудзик, їжа, єдність.";

std::string Name(std::uint8_t code) {
    return IconvName(code);
}

// Russian and Ukrainian words of every letter, capitals among them; a text is in one
// language.
const char* const Words[] = {
    "Уважаемая Анна Петровна программа перекодирует текстовые файлы из одной кодировки в "
    "другую Если Вы не знаете какой кодировке записан файл она определит это сама Ящик Юла "
    "Щука Эхо Фото Хлеб Цирк Чай Жизнь Зима Йод Кот Лес Мир Нос Окно Роза Сад Туча Утро "
    "Вера Град Дом Буква Павел Яков пришли Москву Ёлки Шишки Игорь съешь ещё мягких "
    "французских булок выпей чаю ПРОВЕРКА ВСЕХ БУКВ АЛФАВИТА объявление подъезд",
    "Шановна пані Олено програма перекодовує текстові файли з одного кодування кирилиці в "
    "інше Якщо Ви не знаєте яке кодування має файл вона визначить це сама Їжак Ірина Єва "
    "Ґанок Юрій Щастя Чернігів Житомир Львів Київ Одеса Харків Ужгород чекають гостей ґудзик "
    "їжа єдність Україна Європа ЗАГОЛОВОК м'ясо сім'я п'ять",
};

using Steps = std::vector<std::pair<const char*, const char*>>; // read as, written as

// The words that the chain carries: written in the code, then converted by each step.
std::string CarriedWords(std::string_view words, const char* original, const Steps& steps) {
    std::string text;
    while (!words.empty()) {
        const std::size_t end = std::min(words.find(' '), words.size());
        const std::string word(words.substr(0, end));
        words.remove_prefix(std::min(end + 1, words.size()));
        std::optional<std::string> bytes = IconvConvert(word, "UTF-8", original);
        for (const auto& [read, written] : steps) {
            if (bytes) bytes = IconvConvert(*bytes, read, written);
        }
        if (bytes) text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The text in the original code and damaged by the steps.
std::pair<std::string, std::string> Damage(const std::string& text, const char* original,
                                           const Steps& steps) {
    const std::string bytes = *IconvConvert(text, "UTF-8", original);
    std::string damaged = bytes;
    for (const auto& [read, written] : steps)
        damaged = *IconvConvert(damaged, read, written);
    return {bytes, damaged};
}

// How many byte values of the original the damage changed (UTF-8 on either side changes the
// length, and counts as every byte).
std::size_t ChangedByteValues(const std::string& original, const std::string& damaged) {
    if (original.size() != damaged.size()) return 256;
    std::vector<bool> changed(256, false);
    for (std::size_t i = 0; i < original.size(); ++i) {
        if (original[i] != damaged[i]) changed[static_cast<std::uint8_t>(original[i])] = true;
    }
    return static_cast<std::size_t>(std::count(changed.begin(), changed.end(), true));
}

std::size_t WordCount(const std::string& text) {
    return text.empty() ? 0
                        : static_cast<std::size_t>(std::count(text.begin(), text.end(), ' ')) + 1;
}

// Every ordered pair of codes damages the text once and twice. A pair that carries most of the
// words must be found and undone byte for byte; one that carries only some of them (real text
// would not survive it) may leave an unusual text that reads well either way, and then must
// offer no repair rather than a wrong one.
TEST(RepairTest, EveryPairOfCodesOnceAndTwiceIsUndoneExactly) {
    const DetectCodeList& codes = IconvCodeList();
    std::size_t repaired = 0;
    for (const char* words : Words) {
        for (const IconvCode& written : IconvCodes()) {
            const std::size_t held = WordCount(CarriedWords(words, written.Name, {}));
            for (const IconvCode& read : IconvCodes()) {
                if (read.Code == written.Code) continue;
                for (const int times : {1, 2}) {
                    const Steps steps(static_cast<std::size_t>(times), {read.Name, written.Name});
                    const std::string text = CarriedWords(words, written.Name, steps);
                    if (WordCount(text) < 20) continue;
                    const auto [original, damaged] = Damage(text, written.Name, steps);
                    // A damage of one or two letters is not told from a quirk of the text.
                    if (ChangedByteValues(original, damaged) < RepairLeastChangedBytes) continue;
                    const std::string what = std::string(written.Name) + " read as " + read.Name +
                                             (times == 1 ? " once" : " twice");
                    const std::optional<RepairFinding> found = FindRepair(Bytes(damaged), codes);
                    if (5 * WordCount(text) >= 4 * held) {
                        EXPECT_TRUE(found.has_value()) << what << ": " << text;
                    }
                    if (!found) continue;
                    EXPECT_EQ(UndoRepair(found->Chain, codes, Bytes(damaged)), original)
                        << what << ", found " << DescribeRepair(found->Chain, Name) << ": " << text;
                    ++repaired;
                }
            }
        }
    }
    EXPECT_GT(repaired, 80u);
}

TEST(RepairTest, ChainsThroughOtherCodesAreUndoneExactly) {
    struct Case {
        const char* Original;
        Steps Conversions;
        const char* Description;
    };
    const Case cases[] = {
        {"KOI8-R", {{"CP1251", "UTF-8"}}, "KOI8-R read as CP1251, written as UTF-8"},
        {"CP1251", {{"KOI8-R", "CP866"}}, "CP1251 read as KOI8-R, written as CP866"},
        {"KOI8-R",
         {{"CP1251", "UTF-8"}, {"CP1251", "UTF-8"}},
         "KOI8-R read as CP1251, written as UTF-8, twice"},
        {"KOI8-R",
         {{"CP1251", "KOI8-R"}, {"CP866", "CP1251"}},
         "KOI8-R read as CP1251; then KOI8-R read as CP866, written as CP1251"},
    };
    const DetectCodeList& codes = IconvCodeList();
    for (const Case& c : cases) {
        const auto [original, damaged] =
            Damage(CarriedWords(Words[0], c.Original, c.Conversions), c.Original, c.Conversions);
        const std::optional<RepairFinding> found = FindRepair(Bytes(damaged), codes);
        ASSERT_TRUE(found.has_value()) << c.Description;
        EXPECT_EQ(DescribeRepair(found->Chain, Name), c.Description);
        EXPECT_EQ(UndoRepair(found->Chain, codes, Bytes(damaged)), original) << c.Description;
        EXPECT_GT(found->Gain, RepairMinGain);
    }
}

TEST(RepairTest, TextThatIsRightIsOfferedNoRepair) {
    const char* const texts[] = {
        RussianText,
        RussianTextWithAllLetters,
        UkrainianText,
        "Файл не найден.",
        "отчёт.txt  письмо.doc  фото.jpg",
        "Київ Львів Одеса Харків",
        "ВНИМАНИЕ: ФАЙЛ ПОВРЕЖДЁН",
        "plain ASCII text",
    };
    for (const char* text : texts) {
        for (const IconvCode& code : IconvCodes()) {
            const std::optional<std::string> bytes = IconvConvert(text, "UTF-8", code.Name);
            if (!bytes) continue;
            const std::optional<RepairFinding> found = FindRepair(Bytes(*bytes), IconvCodeList());
            EXPECT_FALSE(found.has_value())
                << text << " in " << code.Name << ": " << DescribeRepair(found->Chain, Name);
        }
    }
}

TEST(RepairTest, UndoingBlockByBlockMatchesTheWhole) {
    const DetectCodeList& codes = IconvCodeList();
    // Twice-encoded UTF-8 undone through an 8-bit code: the blocks cut UTF-8 sequences.
    const Steps steps = {{"CP1251", "UTF-8"}, {"CP1251", "UTF-8"}};
    const auto [original, damaged] = Damage(CarriedWords(Words[0], "UTF-8", steps), "UTF-8", steps);
    const RepairChain chain{IconvUtf8Code, {{2, IconvUtf8Code}, {2, IconvUtf8Code}}};
    for (const std::size_t size : {1u, 2u, 3u, 5u, 7u, 4096u}) {
        RepairUndo undo(chain, codes);
        ASSERT_TRUE(undo.Valid());
        std::string out;
        for (std::size_t at = 0; at < damaged.size(); at += size)
            ASSERT_TRUE(undo.Feed(Bytes(std::string_view(damaged).substr(at, size)), out)) << size;
        ASSERT_TRUE(undo.Finish(out));
        EXPECT_EQ(out, original) << size;
    }
}

TEST(RepairTest, UndoRefusesBytesTheChainCannotHaveGiven) {
    const DetectCodeList& codes = IconvCodeList();
    const RepairChain fromUtf8{3, {{2, IconvUtf8Code}}}; // KOI8-R read as CP1251, written as UTF-8
    EXPECT_EQ(UndoRepair(fromUtf8, codes, Bytes("\xD0")), std::nullopt) << "cut sequence";
    EXPECT_EQ(UndoRepair(fromUtf8, codes, Bytes("\xFF")), std::nullopt) << "invalid UTF-8";
    EXPECT_EQ(UndoRepair(fromUtf8, codes, Bytes("\xE4\xB8\x80")), std::nullopt)
        << "a character CP1251 lacks";
    const RepairChain table{2, {{3, 1}}}; // CP1251 read as KOI8-R, written as CP866
    EXPECT_EQ(UndoRepair(table, codes, Bytes("\xF2")), std::nullopt) << "Є is not in KOI8-R";
    EXPECT_EQ(UndoRepair(table, codes, Bytes("abc")), "abc");

    EXPECT_FALSE(RepairUndo(RepairChain{2, {{3, 3}}}, codes).Valid()) << "no conversion";
    EXPECT_FALSE(RepairUndo(RepairChain{2, {{3, 42}}}, codes).Valid()) << "unknown code";
    EXPECT_FALSE(RepairUndo(RepairChain{2, {}}, codes).Valid()) << "no step";
}

TEST(RepairTest, DescriptionNamesEachConversion) {
    const auto describe = [](const RepairChain& chain) { return DescribeRepair(chain, Name); };
    EXPECT_EQ(describe({3, {{2, 3}}}), "KOI8-R read as CP1251");
    EXPECT_EQ(describe({3, {{2, 3}, {2, 3}}}), "KOI8-R read as CP1251, twice");
    EXPECT_EQ(describe({3, {{2, 9}, {2, 9}}}), "KOI8-R read as CP1251, written as UTF-8, twice");
    EXPECT_EQ(describe({3, {{2, 3}, {1, 2}}}),
              "KOI8-R read as CP1251; then KOI8-R read as CP866, written as CP1251");
    EXPECT_EQ((RepairChain{3, {{2, 3}, {1, 2}}}.DamagedCode()), 2);
}

} // namespace
