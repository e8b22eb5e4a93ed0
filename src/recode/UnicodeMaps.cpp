/*
 * Reads the text of UNICODE.RUX into character maps and look-alike lists and answers lookups from
 * them. LoadUnicodeMaps passes the text to ParseUnicodeMaps, which feeds it line by line to a
 * TMapsParser; the parsed maps are then matched by name to the loaded codes. The results stay in
 * three variables of this namespace, which the lookup functions read, so CodeNames and CodeCount
 * must be filled before the load. Pointers and spans handed out refer to these variables and go
 * stale at the next load.
 */
#include "recode/UnicodeMaps.h"

#include "recode/CodeTables.h"
#include "recode/ReadDataFile.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <algorithm>
#include <optional>

namespace {

constexpr std::size_t MaxMapsFileBytes = 1 << 20;
// RowCount times RowLength must equal the 128 entries of UnicodeMap, since Row computes its index
// from them.
constexpr std::size_t RowCount = 8;
constexpr std::size_t RowLength = 16;
constexpr std::size_t MaxLookAlikes = 8;
// The usage text shows the problems; a file of garbage must not flood it.
constexpr std::size_t MaxProblemsShown = 8;
constexpr std::size_t MaxQuoted = 16;

// Indexed by the code number itself; codes start at 1, so slot 0 stays empty.
std::array<std::optional<UnicodeMap>, MaxCodes + 1> CodeMaps;
// Sorted by character, as LookAlike inserts them; the binary search of LookAlikesOf depends on it.
std::vector<std::pair<char32_t, std::vector<char32_t>>> KnownLookAlikes;
std::vector<std::string> MapProblems;

// Surrogates are refused, but 0 passes, so callers that cannot take 0 test for it themselves.
bool IsCharacter(char32_t c) {
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// 4 to 6 hexadecimal digits.
bool ParseHex(std::string_view text, char32_t& value) {
    // Six digits give at most FFFFFF, so the value cannot overflow. It may be changed even when
    // the result is false.
    if (text.size() < 4 || text.size() > 6) return false;
    value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return false;
        value = value * 16 + static_cast<char32_t>(digit);
    }
    return IsCharacter(value);
}

// The words are views into text and must not outlive it.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while ((pos = text.find_first_not_of(" \t", pos)) != std::string_view::npos) {
        // For the last word the search gives npos, which min replaces with the length of the text.
        const std::size_t end = std::min(text.find_first_of(" \t", pos), text.size());
        words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

// Dropping the carriage return as well lets files with CR LF line ends parse like those with LF.
std::string_view TrimRight(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// Text of the file quoted in a problem: short, and without control characters, which would
// reach the terminal.
std::string Quoted(std::string_view text) {
    std::string result(text.substr(0, MaxQuoted));
    for (char& c : result) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    }
    if (text.size() > MaxQuoted) result += "...";
    return result;
}

// The key of a code name: cut as CODES.RUX cuts, blanks at the end dropped, letters a to z
// upper-cased.
std::string NameKey(std::string_view name) {
    return UpperCase(TrimRight(name.substr(0, MaxCodeName)));
}

// Keeps the state between lines. A code map is collected in Name, Map, Rows and Damaged and
// reaches File.Maps only through EndSection, so a half-read map is never stored. Look-alike lines
// stand alone and are stored at once. The file passed in must outlive the parser.
class TMapsParser {
public:
    explicit TMapsParser(TUnicodeMapsFile& file) : File(file) {}

    void Line(std::size_t number, std::string_view line) {
        // Set before EndSection can run, so a problem found at the end of a section carries the
        // number of the line that ended it, or of the last line of the text.
        Number = number;
        line = TrimRight(line);
        if (line.empty() || line[0] == ';') return;
        if (line == "code" || line.starts_with("code ") || line.starts_with("code\t")) {
            // Stores the map before this one, and so must come before Name, Map and Rows are
            // overwritten.
            EndSection();
            State = Section::Code;
            const std::string_view rest = line.substr(4);
            const std::size_t first = rest.find_first_not_of(" \t");
            Name =
                first == std::string_view::npos ? std::string() : std::string(rest.substr(first));
            Map.fill(0);
            Rows = 0;
            // Without a name the section still opens, but as damaged: its rows are skipped without
            // further notes.
            Damaged = Name.empty() ? Note("a code without a name") : false;
            return;
        }
        if (line == "look-alikes") {
            EndSection();
            State = Section::LookAlikes;
            return;
        }
        const std::size_t colon = line.find(':');
        // Such a line is noted but does not by itself damage the map being read.
        if (State == Section::None || colon == std::string_view::npos) {
            Note("not a line of a code map or of the look-alikes");
            return;
        }
        // The key is not trimmed, so a blank before the colon makes it fail to match.
        const std::string_view key = line.substr(0, colon);
        const std::vector<std::string_view> words = Words(line.substr(colon + 1));
        if (State == Section::Code)
            Row(key, words);
        else
            LookAlike(key, words);
    }

    // Stores the collected map if it has all its rows, gives no character twice and has a name not
    // seen yet; "koi8-r" after "KOI8-R" is a second map. A damaged map was noted when the damage
    // was found and is dropped silently. The state goes back to None, so calling this again does
    // nothing.
    void EndSection() {
        if (State == Section::Code && !Damaged) {
            if (Rows != RowCount) {
                Note("the map of " + Quoted(Name) + " has " + std::to_string(Rows) + " of 8 rows");
            } else if (HasDuplicate()) {
                Note("the map of " + Quoted(Name) + " gives one character to two bytes");
            } else if (std::any_of(File.Maps.begin(), File.Maps.end(), [&](const auto& map) {
                           return NameKey(map.first) == NameKey(Name);
                       })) {
                Note("a second map of " + Quoted(Name) + " is left out");
            } else {
                File.Maps.emplace_back(Name, Map);
            }
        }
        State = Section::None;
    }

private:
    enum class Section { None, Code, LookAlikes };

    // Returns true so that a caller can note a problem and set Damaged in one statement.
    bool Note(const std::string& what) {
        File.Problems.push_back("line " + std::to_string(Number) + ": " + what);
        return true;
    }

    void Row(std::string_view key, const std::vector<std::string_view>& words) {
        // One bad row spoils the whole map; skipping the rest keeps it to one note.
        if (Damaged) return;
        static constexpr std::string_view RowKeys[RowCount] = {"80", "90", "A0", "B0",
                                                               "C0", "D0", "E0", "F0"};
        // Rows is both the count so far and the index of the row expected next. Testing it against
        // RowCount first keeps a ninth row from reading past RowKeys. The keys are upper case:
        // "a0" does not match.
        if (Rows >= RowCount || key != RowKeys[Rows]) {
            Damaged = Note("the map of " + Quoted(Name) + " has a row out of order");
            return;
        }
        if (words.size() != RowLength) {
            Damaged = Note("a row of " + Quoted(Name) + " has " + std::to_string(words.size()) +
                           " characters, not 16");
            return;
        }
        for (std::size_t k = 0; k < RowLength; ++k) {
            char32_t c = 0;
            // "----" skips the parsing and leaves c at 0, the mark of a byte without a character.
            if (words[k] != "----" && (!ParseHex(words[k], c) || c < 0x80)) {
                Damaged = Note("a row of " + Quoted(Name) + " holds " + Quoted(words[k]) +
                               ", not a character from 0080 or ----");
                return;
            }
            // In row A0, Rows is 2, so its word 5 goes to entry 37, which is byte 128 + 37 = 165,
            // or A5.
            Map[Rows * RowLength + k] = c;
        }
        ++Rows;
    }

    bool HasDuplicate() const {
        std::vector<char32_t> defined;
        for (char32_t c : Map) {
            // Zeros are left out, because several bytes may lack a character.
            if (c != 0) defined.push_back(c);
        }
        std::sort(defined.begin(), defined.end());
        return std::adjacent_find(defined.begin(), defined.end()) != defined.end();
    }

    void LookAlike(std::string_view key, const std::vector<std::string_view>& words) {
        char32_t c = 0;
        if (!ParseHex(key, c) || c < 0x80) {
            Note("a look-alike for " + Quoted(key) + ", not a character from 0080");
            return;
        }
        if (words.empty() || words.size() > MaxLookAlikes) {
            Note("a character with no look-alikes or more than 8");
            return;
        }
        std::vector<char32_t> choices;
        for (std::string_view word : words) {
            char32_t choice = 0;
            if (!ParseHex(word, choice) || choice == 0) {
                Note("a look-alike " + Quoted(word) + " that is not a character");
                return;
            }
            choices.push_back(choice);
        }
        auto& list = File.LookAlikes;
        // Finds the place that keeps the list sorted; an equal character there means the first
        // list stands.
        const auto at =
            std::lower_bound(list.begin(), list.end(), c,
                             [](const auto& entry, char32_t v) { return entry.first < v; });
        if (at != list.end() && at->first == c) {
            Note("a second list of look-alikes for " + Quoted(key) + " is left out");
            return;
        }
        list.emplace(at, c, std::move(choices));
    }

    TUnicodeMapsFile& File;
    Section State = Section::None;
    std::size_t Number = 0;
    std::string Name;
    UnicodeMap Map{};
    std::size_t Rows = 0;
    bool Damaged = false;
};

} // namespace

TUnicodeMapsFile ParseUnicodeMaps(std::string_view text) {
    TUnicodeMapsFile file;
    TMapsParser parser(file);
    std::size_t number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        parser.Line(++number, text.substr(0, end));
        // A last line without a line feed has been taken whole by then, and the empty view ends
        // the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    // No header follows the last section, so its map would be lost without this call.
    parser.EndSection();
    return file;
}

void LoadUnicodeMaps() {
    // Cleared before reading, so a load that finds no file leaves nothing of an earlier one.
    for (auto& map : CodeMaps)
        map.reset();
    KnownLookAlikes.clear();
    MapProblems.clear();
    std::string text;
    if (!ReadDataFile(DataDir() + "UNICODE.RUX", MaxMapsFileBytes, text)) {
        MapProblems.push_back("UNICODE.RUX is missing: the codes convert through their tables");
        return;
    }
    TUnicodeMapsFile file = ParseUnicodeMaps(text);
    for (const auto& [name, map] : file.Maps) {
        // Runs through all codes without stopping, so codes that share a name key each get a copy
        // of the map.
        for (int code = 1; code <= CodeCount; ++code) {
            if (NameKey(CodeNames[static_cast<std::size_t>(code)]) == NameKey(name))
                CodeMaps[static_cast<std::size_t>(code)] = map;
        }
    }
    KnownLookAlikes = std::move(file.LookAlikes);
    for (std::size_t k = 0; k < file.Problems.size() && k < MaxProblemsShown; ++k)
        MapProblems.push_back("UNICODE.RUX " + file.Problems[k]);
    // With 11 problems, 8 are listed and this line counts the other 3.
    if (file.Problems.size() > MaxProblemsShown) {
        MapProblems.push_back(
            "UNICODE.RUX: " + std::to_string(file.Problems.size() - MaxProblemsShown) +
            " more lines left out");
    }
    if (text.size() >= MaxMapsFileBytes)
        MapProblems.push_back("UNICODE.RUX is longer than 1 MiB; the rest is ignored");
}

const UnicodeMap* UnicodeMapOf(std::uint8_t code) {
    // The range tests come first, since code then indexes CodeMaps.
    if (code < 1 || code > CodeCount || code > MaxCodes || !CodeMaps[code]) return nullptr;
    return &*CodeMaps[code];
}

std::span<const char32_t> LookAlikesOf(char32_t c) {
    const auto at = std::lower_bound(KnownLookAlikes.begin(), KnownLookAlikes.end(), c,
                                     [](const auto& entry, char32_t v) { return entry.first < v; });
    // lower_bound gives the first entry not below c, which may belong to a later character.
    if (at == KnownLookAlikes.end() || at->first != c) return {};
    return at->second;
}

std::vector<char32_t> CharactersWithLookAlikes() {
    std::vector<char32_t> characters;
    for (const auto& entry : KnownLookAlikes)
        characters.push_back(entry.first);
    return characters;
}

const std::vector<std::string>& UnicodeMapsProblems() {
    return MapProblems;
}
