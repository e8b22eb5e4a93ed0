/*
 * Scores how well a text fits each language by adding up log probabilities from the tables of
 * DetectStats. Characters become classes (token and case), classes become ClassInfo, and two or
 * three neighbours become an Event, the index of one row of logs for all languages. TextScorer
 * takes characters one at a time, ScoreBytes and ScorePairs work from counts of byte groups, and
 * ScoreUtf8 decodes as it goes. They all share the tables that Tables builds on first use, and the
 * logs of case are added equally to every language.
 */
#include "recode/TextModel.h"

#include "recode/Utf8Scan.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace detect {

namespace {

constexpr std::size_t Words = DetectWordTokenCount;
constexpr std::size_t Tokens = DetectTokenCount;
constexpr std::size_t Languages = DetectLanguageCount;
// Scores are in units of 1/DetectScale nat, so each invalid byte costs 100 nats.
constexpr std::int64_t InvalidUtf8Log = -100 * DetectScale;

// Finds the first range that starts above c and steps back to the one that holds it. It needs c
// below DetectClassifiedBelow.
CharClass RangeClassOf(char32_t c) {
    const DetectTokenRange* end = DetectTokenRanges + DetectTokenRangeCount;
    const DetectTokenRange* range =
        std::upper_bound(DetectTokenRanges, end, c,
                         [](char32_t x, const DetectTokenRange& r) { return x < r.First; });
    // The ranges cover every code point below DetectClassifiedBelow, from 0 on.
    --range;
    // With Step 0 the whole range shares one token; with Step 1 the third character of a range
    // gets Token + 2.
    const auto token = static_cast<std::uint8_t>(range->Token + range->Step * (c - range->First));
    return {token, range->Upper};
}

// A class as one number: token and case.
using ClassId = std::uint8_t;
// The largest id is (Tokens - 1) * 2 + 1, and it must fit the byte and the 256 entries of
// ScoreTables::Info.
static_assert(Tokens * 2 <= 256);

// Token 5 in upper case is 11, and 11 / 2 and 11 % 2 give 5 and upper case back. ClassOf,
// ClassesOf and MakeScoreTables undo the packing this way, so they must change with it.
ClassId IdOf(CharClass c) {
    return static_cast<ClassId>(c.Token * 2 + (c.Upper ? 1 : 0));
}

// Gives 0 for no letter, 1 for lower case and 2 for upper case. Latin and other letters count as
// context too, although only the case of Cyrillic letters is scored.
int CaseContext(CharClass c) {
    const bool letter = IsCyrillicToken(c.Token) || c.Token == DetectLatinToken ||
                        c.Token == DetectOtherLetterToken;
    return letter ? (c.Upper ? 2 : 1) : 0;
}

// What the scores need of a class.
struct ClassInfo {
    // The index among the word tokens. DetectNoWordIndex has its high bit set, and TripleEvent
    // relies on that.
    std::uint8_t Word = DetectNoWordIndex;
    std::uint8_t Token = 0;
    /// CaseContext of the class, when it stands before a letter.
    std::uint8_t Context = 0;
    /// 0 for no Cyrillic letter, else 1 for lower case and 2 for upper case.
    std::uint8_t Case = 0;
};

// The log probabilities of one event in every language side by side, so that scoring it
// reads one place.
struct alignas(8) Logs {
    std::array<std::int16_t, Languages> Value{};
};

// Triples take the events from 0 up to here and pairs those from here on, so one index reaches
// both kinds.
constexpr std::size_t PairEvents = Words * Words * Words;

struct ScoreTables {
    /// The class of every code point below DetectClassifiedBelow.
    std::vector<ClassId> ClassOfChar;
    // Indexed by ClassId; ids from 2 * Tokens on keep the defaults.
    std::array<ClassInfo, 256> Info{};
    /// Every event: a word token after two, by ((first * Words) + second) * Words + third of
    /// their word indices; then from PairEvents on, a token after one, by
    /// first * Tokens + second.
    std::vector<Logs> Events;
    /// The log of the case of a character (ClassInfo::Case) after the contexts of one
    /// character or of two; 0 where it is no Cyrillic letter.
    std::int16_t CaseAfterOne[3][3]{};
    std::int16_t CaseAfterTwo[3][3][3]{};
};

// The log of every word token after every two, by ((first * Words) + second) * Words + third.
std::vector<Logs> TripleLogs() {
    // The listed triples are spread over a full table, so a triple that is not listed counts as 0.
    // The key holds the language as well: l * Words * Words * Words + triple.
    std::vector<std::uint32_t> counts(Languages * Words * Words * Words, 0);
    for (const DetectTripleCount& t : DetectTriples)
        counts[t.Key] = t.Count;
    // The reverse of DetectWordIndex, needed because the pair and rarity logs go by token and not
    // by word index.
    std::array<std::uint8_t, Words> tokenOf{};
    for (std::size_t t = 0; t < Tokens; ++t) {
        if (DetectWordIndex[t] != DetectNoWordIndex)
            tokenOf[DetectWordIndex[t]] = static_cast<std::uint8_t>(t);
    }
    std::vector<Logs> result(Words * Words * Words);
    for (std::size_t l = 0; l < Languages; ++l) {
        for (std::size_t a = 0; a < Words; ++a) {
            for (std::size_t b = 0; b < Words; ++b) {
                // How often the two tokens a and b stand before another one in this language; it
                // is the divisor of the triple's count below.
                const double context = DetectContextCount[l][a * Words + b];
                for (std::size_t c = 0; c < Words; ++c) {
                    const int rarity = DetectRarityLog[l][tokenOf[c]];
                    // The pair's probability with the token's rarity divided out. The rarity is
                    // added back after the logarithm, so the counts are blended with a value on
                    // the same footing.
                    const double pair =
                        std::exp((DetectPairLog[l][tokenOf[b]][tokenOf[c]] - rarity) /
                                 static_cast<double>(DetectScale));
                    const std::size_t triple = (a * Words + b) * Words + c;
                    // The pair's estimate weighs as much as DetectTripleWeight extra sightings of
                    // the context. With count 0 and context 0, p is just pair and the result is
                    // the pair log itself; the larger the context, the more the triple's own count
                    // decides. As pair is above 0, an unseen triple does not lead to the logarithm
                    // of 0.
                    const double p =
                        (counts[l * Words * Words * Words + triple] + DetectTripleWeight * pair) /
                        (context + DetectTripleWeight);
                    const double log = std::log(p) * DetectScale + rarity;
                    // The floor keeps very small probabilities within 16 bits, whose lowest value
                    // is -32768.
                    result[triple].Value[l] =
                        static_cast<std::int16_t>(std::lround(std::max(log, -30000.0)));
                }
            }
        }
    }
    return result;
}

ScoreTables MakeScoreTables() {
    ScoreTables t;
    t.ClassOfChar.resize(DetectClassifiedBelow);
    for (char32_t c = 0; c < DetectClassifiedBelow; ++c)
        t.ClassOfChar[c] = IdOf(RangeClassOf(c));
    // Works out every class in advance, so that scoring needs no tests of token ranges.
    for (std::size_t id = 0; id < 2 * Tokens; ++id) {
        const CharClass c{static_cast<std::uint8_t>(id / 2), id % 2 != 0};
        ClassInfo& info = t.Info[id];
        info.Word = DetectWordIndex[c.Token];
        info.Token = c.Token;
        info.Context = static_cast<std::uint8_t>(CaseContext(c));
        info.Case = IsCyrillicToken(c.Token) ? (c.Upper ? 2 : 1) : 0;
    }
    t.Events = TripleLogs();
    // The triples already fill the first PairEvents entries; resizing keeps them and makes room
    // for the pairs behind.
    t.Events.resize(PairEvents + Tokens * Tokens);
    for (std::size_t l = 0; l < Languages; ++l) {
        for (std::size_t a = 0; a < Tokens; ++a) {
            for (std::size_t b = 0; b < Tokens; ++b)
                t.Events[PairEvents + a * Tokens + b].Value[l] = DetectPairLog[l][a][b];
        }
    }
    for (int before = 0; before < 3; ++before) {
        // Slot 0 is for characters that are no Cyrillic letter and keeps its zero; lower case goes
        // to 1 and upper case to 2, as in ClassInfo::Case.
        for (int upper = 0; upper < 2; ++upper)
            t.CaseAfterOne[before][upper + 1] = DetectCaseLog[before][upper];
        for (int previous = 0; previous < 3; ++previous) {
            for (int upper = 0; upper < 2; ++upper)
                t.CaseAfterTwo[before][previous][upper + 1] =
                    DetectCaseAfterTwoLog[before][previous][upper];
        }
    }
    return t;
}

// The tables are built once, on the first call, and live until the program ends, so references and
// pointers into them stay valid.
const ScoreTables& Tables() {
    static const ScoreTables tables = MakeScoreTables();
    return tables;
}

// A character after one or two: the index of its logs in ScoreTables::Events.
using Event = std::uint32_t;

Event PairEvent(const ClassInfo& previous, const ClassInfo& current) {
    return static_cast<Event>(PairEvents + previous.Token * Tokens + current.Token);
}

// Outside words a character goes by the one before it alone.
Event TripleEvent(const ClassInfo& before, const ClassInfo& previous, const ClassInfo& current) {
    static_assert(Words <= 128 && DetectNoWordIndex >= 128);
    // Word indices are below 128 and DetectNoWordIndex is not, so bit 7 of the three joined by OR
    // is set exactly when at least one is outside words.
    const bool words = ((before.Word | previous.Word | current.Word) & 128) == 0;
    // Worked out in either case, but with a token outside words the number means nothing and is
    // not used.
    const std::size_t triple = (before.Word * Words + previous.Word) * Words + current.Word;
    return words ? static_cast<Event>(triple) : PairEvent(previous, current);
}

// Calls add(language, log) for the log of the event in every language.
template <class Add> void ForEachLog(const ScoreTables& tables, Event e, Add add) {
    const Logs& logs = tables.Events[e];
#pragma GCC unroll 4
    for (std::size_t l = 0; l < Languages; ++l)
        add(l, logs.Value[l]);
}

// Events are scored a block at a time, so that the reads of the tables overlap.
constexpr std::size_t BlockSize = 256;

// Adds the logs of the events, each times(i) times, to sum.
template <class Times>
void AddLogs(const ScoreTables& tables, const Event* events, std::size_t count, Times times,
             std::array<std::int64_t, Languages>& sum) {
    // The totals run in a local copy and are written back once, after the last event.
    std::array<std::int64_t, Languages> s = sum;
    for (std::size_t i = 0; i < count; ++i) {
        // Widened before the product: a log of -30000 times a count of 200000 is -6000000000, too
        // much for 32 bits.
        const std::int64_t n = times(i);
        ForEachLog(tables, events[i], [&s, n](std::size_t l, int log) { s[l] += log * n; });
    }
    sum = s;
}

// The case logs, the same in every language, are summed apart.
void AddTo(LanguageScores& scores, const std::array<std::int64_t, Languages>& sum,
           std::int64_t caseSum) {
    // The case sum moves all languages alike. It cannot change which language is best, but it does
    // count when two readings of the same bytes are compared.
    for (std::size_t l = 0; l < Languages; ++l)
        scores.Value[l] += sum[l] + caseSum;
}

const ClassInfo& InfoOf(const ScoreTables& tables, CharClass c) {
    return tables.Info[IdOf(c)];
}

} // namespace

CharClass ClassOf(char32_t c) {
    // The table ends here, so this test also guards the index below.
    if (c >= DetectClassifiedBelow) return {DetectOtherToken, false};
    const ClassId id = Tables().ClassOfChar[c];
    return {static_cast<std::uint8_t>(id / 2), id % 2 != 0};
}

int LanguageScores::BestLanguage() const {
    // Logs are mostly negative, so the best is the one nearest to zero or above it. In a tie the
    // first language wins: -500, -300, -300 gives 1.
    return static_cast<int>(std::max_element(Value.begin(), Value.end()) - Value.begin());
}

void AddPair(LanguageScores& scores, CharClass previous, CharClass current, std::int64_t times) {
    const ScoreTables& tables = Tables();
    const ClassInfo& p = InfoOf(tables, previous);
    const ClassInfo& c = InfoOf(tables, current);
    // The case depends on whether the character before is a lower case letter, an upper case
    // letter or none; the log is 0 if the current one is not Cyrillic.
    const int caseLog = tables.CaseAfterOne[p.Context][c.Case];
    ForEachLog(tables, PairEvent(p, c),
               [&](std::size_t l, int log) { scores.Value[l] += (log + caseLog) * times; });
}

// The tokens may fall back to the pair of previous and current outside words, but the case is
// still judged by both characters before.
void AddTriple(LanguageScores& scores, CharClass before, CharClass previous, CharClass current,
               std::int64_t times) {
    const ScoreTables& tables = Tables();
    const ClassInfo& b = InfoOf(tables, before);
    const ClassInfo& p = InfoOf(tables, previous);
    const ClassInfo& c = InfoOf(tables, current);
    const int caseLog = tables.CaseAfterTwo[b.Context][p.Context][c.Case];
    ForEachLog(tables, TripleEvent(b, p, c),
               [&](std::size_t l, int log) { scores.Value[l] += (log + caseLog) * times; });
}

// Scores the character after the two remembered ones, then moves the window on by one. Before_ has
// to take Previous_ before that is overwritten.
void TextScorer::Add(CharClass current) {
    AddTriple(Scores_, Before_, Previous_, current);
    if (IsCyrillicToken(current.Token)) ++Cyrillic_;
    Before_ = Previous_;
    Previous_ = current;
}

// Turns the upper half of an 8-bit code into classes for all 256 byte values; byte 0xC0 takes its
// character from upper[64].
ByteClasses ClassesOf(const std::array<char32_t, 128>& upper) {
    const ScoreTables& tables = Tables();
    const auto classOf = [&tables](char32_t c) -> CharClass {
        if (c >= DetectClassifiedBelow) return {DetectOtherToken, false};
        const ClassId id = tables.ClassOfChar[c];
        return {static_cast<std::uint8_t>(id / 2), id % 2 != 0};
    };
    ByteClasses classes;
    for (int b = 0; b < 128; ++b)
        classes[static_cast<std::size_t>(b)] = classOf(static_cast<char32_t>(b));
    for (std::size_t b = 128; b < 256; ++b) {
        const char32_t c = upper[b - 128];
        // A 0 in the map means that the code has no such character. Byte 0 itself belongs to the
        // ASCII half and is classified above.
        classes[b] = c != 0 ? classOf(c) : CharClass{DetectUndefinedToken, false};
    }
    return classes;
}

namespace {

// Looks up each byte's info once, so the scoring loops can index by the raw byte.
std::array<ClassInfo, 256> InfoOfBytes(const ScoreTables& tables, const ByteClasses& classes) {
    std::array<ClassInfo, 256> info;
    for (std::size_t b = 0; b < 256; ++b)
        info[b] = InfoOf(tables, classes[b]);
    return info;
}

} // namespace

// Goes through the distinct triples with their counts instead of the text, so reading the same
// counts under another code needs only other classes.
TextScore ScoreBytes(const ByteCounts& counts, const ByteClasses& classes) {
    const ScoreTables& tables = Tables();
    const std::array<ClassInfo, 256> info = InfoOfBytes(tables, classes);
    const std::vector<ByteCounts::Triple>& triples = counts.Triples();
    std::array<std::int64_t, Languages> sum{};
    std::int64_t caseSum = 0;
    std::array<Event, BlockSize> events;
    std::array<std::uint32_t, BlockSize> times;
    for (std::size_t start = 0; start < triples.size(); start += BlockSize) {
        // The last block may be short: 600 triples make blocks of 256, 256 and 88.
        const std::size_t count = std::min(BlockSize, triples.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            const ByteCounts::Triple& t = triples[start + i];
            const ClassInfo& a = info[t.First];
            const ClassInfo& b = info[t.Second];
            const ClassInfo& c = info[t.Third];
            events[i] = TripleEvent(a, b, c);
            times[i] = t.Count;
            // The count is made 64 bits wide so that the product cannot overflow an int.
            caseSum += tables.CaseAfterTwo[a.Context][b.Context][c.Case] * std::int64_t{t.Count};
        }
        AddLogs(
            tables, events.data(), count, [&times](std::size_t i) { return times[i]; }, sum);
    }
    TextScore score;
    AddTo(score.Scores, sum, caseSum);
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        // Letters are counted from the single bytes, since one byte takes part in several triples.
        if (IsCyrillicToken(classes[byte].Token)) score.CyrillicLetters += counts.ByteCount(byte);
    }
    return score;
}

// Works like ScoreBytes with one character of context, so it uses PairEvent and CaseAfterOne, and
// it counts no Cyrillic letters.
LanguageScores ScorePairs(const ByteCounts& counts, const ByteClasses& classes) {
    const ScoreTables& tables = Tables();
    const std::array<ClassInfo, 256> info = InfoOfBytes(tables, classes);
    const std::vector<ByteCounts::Pair>& pairs = counts.Pairs();
    std::array<std::int64_t, Languages> sum{};
    std::int64_t caseSum = 0;
    std::array<Event, BlockSize> events;
    std::array<std::uint32_t, BlockSize> times;
    for (std::size_t start = 0; start < pairs.size(); start += BlockSize) {
        const std::size_t count = std::min(BlockSize, pairs.size() - start);
        for (std::size_t i = 0; i < count; ++i) {
            const ByteCounts::Pair& p = pairs[start + i];
            const ClassInfo& a = info[p.First];
            const ClassInfo& b = info[p.Second];
            events[i] = PairEvent(a, b);
            times[i] = p.Count;
            caseSum += tables.CaseAfterOne[a.Context][b.Case] * std::int64_t{p.Count};
        }
        AddLogs(
            tables, events.data(), count, [&times](std::size_t i) { return times[i]; }, sum);
    }
    LanguageScores scores;
    AddTo(scores, sum, caseSum);
    return scores;
}

// Decodes up to BlockSize characters into pointers to their info, scores that block and carries
// its last two characters into the next, so the borders of blocks do not affect the result.
TextScore ScoreUtf8(std::span<const std::uint8_t> text) {
    const ScoreTables& tables = Tables();
    const ClassInfo* undefined = &InfoOf(tables, {DetectUndefinedToken, false});
    const ClassInfo* other = &InfoOf(tables, {DetectOtherToken, false});
    std::array<std::int64_t, Languages> sum{};
    std::int64_t caseSum = 0;
    std::size_t cyrillic = 0;
    std::size_t invalid = 0;
    // The characters of a block after the two before them.
    std::array<const ClassInfo*, BlockSize + 2> chars;
    // A default CharClass is a space, so the text starts as if after two spaces, as in TextScorer.
    chars[0] = chars[1] = &InfoOf(tables, {});
    std::array<Event, BlockSize> events;
    const auto classOf = [&tables, other](char32_t c) {
        return c < DetectClassifiedBelow ? &tables.Info[tables.ClassOfChar[c]] : other;
    };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t count = 0;
        while (count < BlockSize && at < text.size()) {
            const std::uint8_t lead = text[at];
            if (lead < 0x80) {
                // Slots 0 and 1 hold the two characters before the block, so its own characters
                // start at slot 2.
                chars[2 + count++] = classOf(lead);
                ++at;
                continue;
            }
            const bool follows = at + 1 < text.size() && (text[at + 1] & 0xC0) == 0x80;
            // Two bytes, as Cyrillic letters take, read here; the rest as ReadUtf8 says.
            if (lead >= 0xC2 && lead <= 0xDF && follows) {
                // D0 9F gives 0x10 << 6 | 0x1F, which is U+041F.
                chars[2 + count++] = classOf((lead & 0x1Fu) << 6 | (text[at + 1] & 0x3Fu));
                at += 2;
                continue;
            }
            // A byte that cannot start a sequence here, as in most text that is not UTF-8.
            if (at + 1 < text.size() && !follows) {
                // Only this byte is given up; the next one is read afresh, as it may be ASCII or
                // start a sequence.
                chars[2 + count++] = undefined;
                ++invalid;
                ++at;
                continue;
            }
            // What gets here is a last byte above 127, or one followed by a continuation byte that
            // is not a two-byte lead. A cut sequence adds neither a character nor an error.
            const Utf8Char c = ReadUtf8(text, at);
            if (c.Valid) {
                chars[2 + count++] = classOf(c.Char);
            } else if (!c.Cut) {
                chars[2 + count++] = undefined;
                ++invalid;
            }
            // Length has to be at least 1 even for a bad or cut sequence, or the loop would not
            // end.
            at += c.Length;
        }
        // Character i of the block is in slot i + 2, with its two predecessors in slots i and i +
        // 1.
        for (std::size_t i = 0; i < count; ++i) {
            const ClassInfo& a = *chars[i];
            const ClassInfo& b = *chars[i + 1];
            const ClassInfo& c = *chars[i + 2];
            events[i] = TripleEvent(a, b, c);
            caseSum += tables.CaseAfterTwo[a.Context][b.Context][c.Case];
            cyrillic += c.Case != 0 ? 1 : 0;
        }
        AddLogs(
            tables, events.data(), count, [](std::size_t) { return 1; }, sum);
        // The last two filled slots become the context of the next block. This holds for short
        // blocks too: with count 1 the old slot 1 moves to 0 before slot 2 replaces it, and with
        // count 0 nothing changes.
        chars[0] = chars[count];
        chars[1] = chars[count + 1];
    }
    TextScore score;
    AddTo(score.Scores, sum, caseSum);
    score.CyrillicLetters = cyrillic;
    score.InvalidUtf8 = invalid;
    // A text that breaks the form of UTF-8 is not in UTF-8, however its characters look.
    for (std::int64_t& value : score.Scores.Value)
        value += static_cast<std::int64_t>(invalid) * InvalidUtf8Log;
    return score;
}

} // namespace detect
