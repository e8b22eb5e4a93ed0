// The scores of a whole text against the same text fed character by character: counted bytes
// under a code, and UTF-8 in every form the strict reader knows.

#include "recode/TextModel.h"

#include "recode/ByteCounts.h"
#include "recode/IconvCodes.h"
#include "recode/Utf8Scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

// The text read with ReadUtf8 and scored one character at a time.
detect::TextScore Utf8OneByOne(std::span<const std::uint8_t> text) {
    detect::TextScorer scorer;
    std::size_t invalid = 0;
    // The loop header has no step: the position moves by the length the reader reports, for valid
    // and invalid sequences alike.
    for (std::size_t at = 0; at < text.size();) {
        const detect::Utf8Char c = detect::ReadUtf8(text, at);
        if (c.Valid) {
            scorer.Add(c.Char);
        } else if (!c.Cut) {
            // An invalid sequence still enters the scorer as an undefined character, so it takes
            // its place between its neighbours instead of letting them meet.
            scorer.Add(detect::CharClass{DetectUndefinedToken, false});
            ++invalid;
        }
        at += c.Length;
    }
    detect::TextScore score{scorer.Scores(), scorer.CyrillicLetters(), invalid};
    // Each invalid sequence also costs 100 * DetectScale in every language score, so three of them
    // take off 300 * DetectScale. The scorer knows nothing of this penalty, so it is added after
    // the walk.
    for (std::int64_t& value : score.Scores.Value)
        value += static_cast<std::int64_t>(invalid) * -100 * DetectScale;
    return score;
}

// Scores, letter count and invalid count are checked apart, so a failure shows which one differs;
// the name tells the case.
void ExpectSame(const detect::TextScore& got, const detect::TextScore& want,
                const std::string& name) {
    EXPECT_EQ(got.Scores.Value, want.Scores.Value) << name;
    EXPECT_EQ(got.CyrillicLetters, want.CyrillicLetters) << name;
    EXPECT_EQ(got.InvalidUtf8, want.InvalidUtf8) << name;
}

TEST(TextModelTest, Utf8ScoresAsReadCharacterByCharacter) {
    std::string longText;
    // Repeats the sentence until the text has at least 3000 bytes. Its letters take two bytes and
    // its spaces and punctuation one, so characters fall at both even and odd offsets.
    while (longText.size() < 3000)
        longText += "Съешь же ещё этих мягких французских булок, да выпей чаю. Ґанок, їжак. ";
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"ASCII", "plain text"},
        {"Cyrillic across blocks", longText},
        {"three and four bytes", "€ 𝄞 \xE2\x80\xA6"},
        {"overlong, surrogate, above U+10FFFF",
         "\xC0\xAF \xE0\x80\xAF \xED\xA0\x80 \xF4\x90\x80\x80"},
        {"lone continuation and lead bytes", "\x80 \xBF \xC2 \xF5 \xFF"},
        {"cut by the end after two bytes", "Привет\xE2\x82"},
        {"cut by the end after a lead", "Привет\xD0"},
        {"lead before a break", "\xD0\xE2\x82\xAC\xD0"},
    };
    for (const auto& [name, text] : cases) {
        const detect::TextScore got = detect::ScoreUtf8(Bytes(text));
        ExpectSame(got, Utf8OneByOne(Bytes(text)), name);
        if (!text.empty()) {
            // IsUtf8Text is expected to refuse plain ASCII, so having no invalid sequence is not
            // enough: the text also needs a byte of 0x80 or above. A cut at the end is allowed, so
            // "Привет" followed by a lone D0 still passes.
            const bool high = std::any_of(text.begin(), text.end(), [](char c) {
                return static_cast<unsigned char>(c) >= 0x80;
            });
            EXPECT_EQ(got.InvalidUtf8 == 0 && high,
                      detect::IsUtf8Text(Bytes(text), detect::CutEnd::Allowed))
                << name;
        }
    }
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    // The sizes step over 256 by one byte each way, besides very short texts and a long one.
    for (const std::size_t size : {1u, 2u, 255u, 256u, 257u, 5000u}) {
        std::string bytes(size, '\0');
        // About a third of the bytes are D0 or D1, the lead bytes of the Russian letters, and the
        // others take any value. Valid two-byte letters therefore turn up among broken sequences.
        for (char& c : bytes)
            c = static_cast<char>(random() % 3 == 0 ? 0xD0 + random() % 2 : random());
        ExpectSame(detect::ScoreUtf8(Bytes(bytes)), Utf8OneByOne(Bytes(bytes)),
                   "random " + std::to_string(size));
    }
}

TEST(TextModelTest, CountedBytesScoreAsTheTextFedCharacterByCharacter) {
    std::mt19937 random(11);
    std::string text;
    // About a quarter of the bytes are spaces, which break the text into short words; the others
    // lie in C0 to FF, where Windows-1251 keeps the letters А to я.
    for (int i = 0; i < 70000; ++i)
        text += static_cast<char>(random() % 4 == 0 ? ' ' : 0xC0 + random() % 64);
    for (const std::size_t size : {1u, 300u, 3000u, 70000u}) {
        const std::span<const std::uint8_t> bytes = Bytes(std::string_view(text).substr(0, size));
        const detect::ByteCounts counts(bytes);
        // The same bytes counted without their pairs. The checks below show that ScoreBytes gives
        // the same result from either object; only ScorePairs is given the one with pairs.
        const detect::ByteCounts noPairs(bytes, detect::ByteCounts::PairCounts::Skipped);
        EXPECT_TRUE(noPairs.Pairs().empty());
        EXPECT_EQ(noPairs.HighBytes(), counts.HighBytes());
        for (const CodeUpperHalf& code : IconvCodeList().EightBit) {
            const detect::ByteClasses classes = detect::ClassesOf(code.Upper);
            detect::TextScorer scorer;
            detect::LanguageScores pairs;
            // Starts as a default class, so the first byte also forms a pair, with nothing real
            // before it. ScorePairs has to account for that opening pair to match.
            detect::CharClass previous;
            for (const std::uint8_t b : bytes) {
                scorer.Add(classes[b]);
                // Must run before previous is overwritten, or each byte would be paired with
                // itself.
                detect::AddPair(pairs, previous, classes[b]);
                previous = classes[b];
            }
            // The counts are made once for each size and scored under every code; only the classes
            // change with the code.
            const detect::TextScore score = detect::ScoreBytes(counts, classes);
            EXPECT_EQ(score.Scores.Value, scorer.Scores().Value) << size << " " << int{code.Code};
            EXPECT_EQ(score.CyrillicLetters, scorer.CyrillicLetters()) << size;
            EXPECT_EQ(detect::ScoreBytes(noPairs, classes).Scores.Value, score.Scores.Value);
            EXPECT_EQ(detect::ScorePairs(counts, classes).Value, pairs.Value) << size;
        }
    }
}

} // namespace
