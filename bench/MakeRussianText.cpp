// Writes a Russian text in Windows-1251 of a given size: sentences of common words, CR LF
// lines of about 70 characters, about two thirds of the bytes above 127.
// Usage: rux_make_russian_text bytes output

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Words in UTF-8, turned into Windows-1251 below (the Russian letters only).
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

std::string ToCp1251(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const unsigned code = (c & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
        i += 2;
        if (code >= 0x410 && code <= 0x44F)
            out += static_cast<char>(code - 0x410 + 0xC0);
        else if (code == 0x401)
            out += '\xA8';
        else if (code == 0x451)
            out += '\xB8';
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s bytes output\n", argv[0]);
        return 2;
    }
    const long long total = std::strtoll(argv[1], nullptr, 10);
    // Russian words, and the Latin words and numbers that real texts mix in.
    std::vector<std::string> russian;
    std::vector<std::string> latin;
    for (const char* w : Words) {
        std::string word = ToCp1251(w);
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
            if (k == 0 && static_cast<unsigned char>(word[0]) >= 0xE0)
                word[0] = static_cast<char>(word[0] - 0x20);
            if (line.size() + word.size() + 2 > 70) {
                chunk += line + "\r\n";
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += word;
            if (k == length - 1) line += '.';
        }
    }
    FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        std::perror(argv[2]);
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
