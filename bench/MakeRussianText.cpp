// Writes a Russian text in Windows-1251 of a given size: sentences of common words, CR LF
// lines of about 70 characters, about two thirds of the bytes above 127. The text is made in
// code page 866 and turned into Windows-1251 by the shipped table, as RUX itself would.
// Usage: rux_make_russian_text TABLES.RUX bytes output

#include "dos/Cp866.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Words in UTF-8, turned into code page 866 below.
const char* const Words[] = {
    "и",         "в",       "не",         "на",      "что",    "он",     "как",    "это",
    "она",       "так",     "его",        "но",      "все",    "было",   "только", "когда",
    "человек",   "время",   "жизнь",      "день",    "рука",   "работа", "слово",  "место",
    "город",     "дорога",  "вопрос",     "сторона", "страна", "земля",  "письмо", "говорить",
    "сказать",   "знать",   "думать",     "видеть",  "хотеть", "первый", "новый",  "большой",
    "последний", "русский", "должен",     "потому",  "теперь", "ещё",    "уже",    "Москва",
    "Пётр",      "Наталья", "утро",       "вечер",   "ночью",  "окно",   "книга",  "школа",
    "разговор",  "съезд",   "объявление", "щёки",    "шёпот",  "чужой",  "цветы",  "эхо",
    "юность",    "яблоко",  "фонарь",     "хлеб",    "2024",   "10",     "XX",     "1998",
    "15",        "100",     "IBM",        "Windows", "OK",     "PC",     "DOS",    "e-mail",
    "www",       "RUX",     "3.02",       "(1)",     "-",      "A4",     "No",     "Linux",
    "file.txt",  "http",    "CD",         "42",      "2:30",   "v1.0",   "km",
};

// Windows-1251 is code 2; its table from the pivot code is the first record of TABLES.RUX.
constexpr long FromPivotRecord = 0;

bool ReadFromPivotTable(const char* tablesPath, std::array<unsigned char, 256>& lookup) {
    for (int b = 0; b < 256; ++b)
        lookup[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    FILE* tables = std::fopen(tablesPath, "rb");
    if (tables == nullptr) return false;
    const bool read = std::fseek(tables, FromPivotRecord * 128, SEEK_SET) == 0 &&
                      std::fread(lookup.data() + 128, 1, 128, tables) == 128;
    std::fclose(tables);
    return read;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s TABLES.RUX bytes output\n", argv[0]);
        return 2;
    }
    std::array<unsigned char, 256> toCp1251{};
    if (!ReadFromPivotTable(argv[1], toCp1251)) {
        std::fprintf(stderr, "%s: cannot read the Windows-1251 table\n", argv[1]);
        return 1;
    }
    const long long total = std::strtoll(argv[2], nullptr, 10);
    // Russian words, and the Latin words and numbers that real texts mix in.
    std::vector<std::string> russian;
    std::vector<std::string> latin;
    for (const char* w : Words) {
        std::string word;
        if (!dos::Utf8ToCp866(w, word)) {
            std::fprintf(stderr, "%s: not in code page 866\n", w);
            return 1;
        }
        const bool ascii =
            std::all_of(word.begin(), word.end(), [](char c) { return (c & 0x80) == 0; });
        (ascii ? latin : russian).push_back(word);
    }
    std::mt19937 random(302);
    std::uniform_int_distribution<std::size_t> pickRussian(0, russian.size() - 1);
    std::uniform_int_distribution<std::size_t> pickLatin(0, latin.size() - 1);
    std::uniform_int_distribution<int> sentence(4, 12);

    // A few megabytes of varied text, repeated to the size asked for.
    std::string chunk;
    std::string line;
    while (chunk.size() < (4u << 20)) {
        const int length = sentence(random);
        for (int k = 0; k < length; ++k) {
            std::string word =
                random() % 5 == 0 ? latin[pickLatin(random)] : russian[pickRussian(random)];
            const auto first = static_cast<unsigned char>(word[0]);
            if (k == 0 && first >= 0x80) word[0] = static_cast<char>(dos::Cp866Upper(first));
            if (line.size() + word.size() + 2 > 70) {
                chunk += line + "\r\n";
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += word;
            if (k == length - 1) line += '.';
        }
    }
    for (char& c : chunk)
        c = static_cast<char>(toCp1251[static_cast<unsigned char>(c)]);
    FILE* out = std::fopen(argv[3], "wb");
    if (out == nullptr) {
        std::perror(argv[3]);
        return 1;
    }
    for (long long written = 0; written < total;) {
        const auto part = static_cast<std::size_t>(
            std::min<long long>(total - written, static_cast<long long>(chunk.size())));
        if (std::fwrite(chunk.data(), 1, part, out) != part) return 1;
        written += static_cast<long long>(part);
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
