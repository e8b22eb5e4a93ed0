/*
 * Checks that a converted stream does not depend on how it is cut into pieces. Test tables on a
 * scratch drive define a few small codes, among them a pivot code that has a character map and a
 * number for UTF-8. A converter is first prepared with source, target and line ends, then gets the
 * pieces in order, and is finished to release what it still holds; Run does this and guards the
 * output buffer. ExpectEveryCut repeats it for the short, hand-written cases, and a long random
 * stream compares large pieces with single bytes.
 */
#include "recode/TCodeConverter.h"

#include "recode/CodeTables.h"
#include "recode/TestTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Each test opens the tables on a scratch drive of its own; the codes mentioned below have a
// meaning only through those tables.
class CodeConverterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
        ASSERT_EQ(Utf8Code(), TestUtf8Code);
    }

    // The stream cut into the given pieces, each converted on its own, then finished. Every
    // call is checked to stay within MaxOutput; the bytes after it must stay untouched.
    static std::string Run(TCodeConverter& converter, const std::string& input,
                           const std::vector<std::size_t>& cuts) {
        std::string out;
        std::size_t from = 0;
        // The cuts are rising offsets into the input. Its size is added as the last end, so the
        // rest after the last cut becomes a piece too, and no cuts at all means one piece.
        std::vector<std::size_t> ends = cuts;
        ends.push_back(input.size());
        for (std::size_t end : ends) {
            const std::size_t count = end - from;
            // The room is asked for before each piece, as the converter may still hold bytes of
            // the one before. The fixed worst case for the same count must never be smaller.
            const std::size_t room = converter.MaxOutput(count);
            EXPECT_LE(room, TCodeConverter::WorstOutput(count));
            // Eight bytes more than promised, all holding a marker, reveal a write past the end.
            std::vector<std::uint8_t> buffer(room + 8, 0xEE);
            const std::size_t n = converter.Convert(
                reinterpret_cast<const std::uint8_t*>(input.data()) + from, count, buffer.data());
            EXPECT_LE(n, room);
            for (std::size_t k = room; k < buffer.size(); ++k)
                EXPECT_EQ(buffer[k], 0xEE) << "wrote past MaxOutput";
            out.append(reinterpret_cast<const char*>(buffer.data()), n);
            from = end;
        }
        // Even with no new input there may be something left to write, such as an unfinished UTF-8
        // sequence or a CR that was waiting for its LF.
        std::vector<std::uint8_t> buffer(converter.MaxOutput(0));
        const std::size_t n = converter.Finish(buffer.data());
        EXPECT_LE(n, buffer.size());
        out.append(reinterpret_cast<const char*>(buffer.data()), n);
        return out;
    }

    // The input whole, cut at every place, and byte by byte must all give `expected`.
    static void ExpectEveryCut(std::uint8_t source, std::uint8_t target, LineEnds ends,
                               const std::string& input, const std::string& expected,
                               std::uint64_t lost) {
        std::vector<std::vector<std::size_t>> cutsList = {{}};
        // Cuts at 0 and at the full size are included on purpose: they give an empty first or last
        // piece, which must change nothing.
        for (std::size_t at = 0; at <= input.size(); ++at)
            cutsList.push_back({at});
        std::vector<std::size_t> everyByte;
        for (std::size_t at = 1; at < input.size(); ++at)
            everyByte.push_back(at);
        cutsList.push_back(everyByte);
        for (const std::vector<std::size_t>& cuts : cutsList) {
            // A new converter for each way of cutting, so that no held bytes and no count of
            // losses carry over.
            TCodeConverter converter;
            ASSERT_EQ(converter.Prepare(source, target, ends), dos::deOk);
            EXPECT_EQ(Run(converter, input, cuts), expected)
                << "cut at " << (cuts.empty() ? 0 : cuts[0]) << " of " << cuts.size();
            EXPECT_EQ(converter.Lost(), lost);
        }
    }

    ScratchDrive Drive{'T', DriveRole::Current};
};

// The pivot code's byte of a character in the tests' map.
std::string Pivot(char32_t c) {
    // U+0400 becomes byte 80 and U+047F becomes FF. Only these 128 characters may be passed;
    // others do not fit the byte range.
    return std::string(1, static_cast<char>(0x80 + (c - 0x400)));
}

// A lost character is written as "?" and counted, so each case gives both the text and the number.
TEST_F(CodeConverterTest, FromUtf8InEveryCutOfTheStream) {
    struct Utf8Case {
        const char* What;
        std::string Input;
        std::string Expected; // in the pivot code
        std::uint64_t Lost;
    };
    // A byte-order mark is dropped only at the very start; later it is a character that the target
    // lacks. A sequence that begins well and breaks off gives one "?", as E2 82 before "A" does.
    // Bytes that can never belong together give one each: after E0 the 80 is not allowed, so E0 80
    // 80 gives three. Some literals are split so that a following "A" is not taken into the hex
    // escape.
    const std::vector<Utf8Case> cases = {
        {"empty", "", "", 0},
        {"ASCII and a NUL", std::string("a\0b", 3), std::string("a\0b", 3), 0},
        {"two-byte characters", "\xD0\x80\xD1\xBF", Pivot(0x400) + Pivot(0x47F), 0},
        {"byte-order mark at the start",
         "\xEF\xBB\xBF"
         "A",
         "A", 0},
        {"byte-order mark later", "A\xEF\xBB\xBF", "A?", 1},
        {"character the target lacks", "\xE2\x94\x80\xF0\x9F\x98\x80", "??", 2},
        {"lone continuation byte",
         "\x80"
         "A",
         "?A", 1},
        {"overlong two bytes", "\xC0\xAF", "??", 2},
        {"overlong three bytes", "\xE0\x80\x80", "???", 3},
        {"surrogate", "\xED\xA0\x80", "???", 3},
        {"above 10FFFF", "\xF4\x90\x80\x80", "????", 4},
        {"byte F5",
         "\xF5"
         "A",
         "?A", 1},
        {"cut three-byte sequence",
         "\xE2\x82"
         "A",
         "?A", 1},
        {"cut at the end of the stream", "A\xF0\x9F\x98", "A?", 1},
        {"lead without continuation",
         "\xD0"
         "A\xD0",
         "?A?", 2},
        {"cut byte-order mark",
         "\xEF\xBB"
         "A",
         "?A", 1},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.What);
        ExpectEveryCut(TestUtf8Code, PivotCode, LineEnds::AsTheyAre, c.Input, c.Expected, c.Lost);
    }
    // Through the pivot code's map and then the tables of code 2, which flip the lowest bit.
    ExpectEveryCut(TestUtf8Code, 2, LineEnds::AsTheyAre, "\xD0\x80\xE2\x82",
                   Mapped(Pivot(0x400), TestFlip) + "?", 1);
}

// The expected texts below are built with the writer the converter uses; pin it to bytes.
TEST(Utf8Writer, WritesEachLengthAsTheStandardBytes) {
    // One, two, three and four bytes, with both ends of the pivot code's range and the highest
    // code point, 10FFFF.
    EXPECT_EQ(Utf8Of(0x41), "A");
    EXPECT_EQ(Utf8Of(0x400), "\xD0\x80");
    EXPECT_EQ(Utf8Of(0x47F), "\xD1\xBF");
    EXPECT_EQ(Utf8Of(0x20AC), "\xE2\x82\xAC");
    EXPECT_EQ(Utf8Of(0x1F600), "\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8Of(0x10FFFF), "\xF4\x8F\xBF\xBF");
}

TEST_F(CodeConverterTest, ToUtf8) {
    std::string expected;
    // The counter is an int because an 8-bit one would wrap to 0 and never reach 256.
    for (int b = 0; b < 256; ++b)
        expected += Utf8Of(TestPivotCharacter(static_cast<std::uint8_t>(b)));
    ExpectEveryCut(PivotCode, TestUtf8Code, LineEnds::AsTheyAre, AllBytes(), expected, 0);
    // Code 4 has no map: its tables take it to the pivot code, whose map gives the characters.
    ExpectEveryCut(4, TestUtf8Code, LineEnds::AsTheyAre, "\x80\x81", Utf8Of(0x400) + Utf8Of(0x401),
                   0);
    // Code 3 mirrors the upper half into the pivot code.
    ExpectEveryCut(3, TestUtf8Code, LineEnds::AsTheyAre, "\x80", Utf8Of(0x47F), 0);
}

TEST_F(CodeConverterTest, LineEndsInEveryCut) {
    struct EndsCase {
        LineEnds Ends;
        std::string Input, Expected;
    };
    // For Unix a CR goes only when an LF follows directly, so CR CR LF keeps its first CR. For Dos
    // a CR is added only to an LF that has none. A CR at the end of a piece therefore cannot be
    // settled until the next byte or the finish, which the cuts test.
    const std::vector<EndsCase> cases = {
        {LineEnds::Unix, "a\r\nb\nc\rd\r\n\r\r\n", "a\nb\nc\rd\n\r\n"},
        {LineEnds::Unix, "end\r", "end\r"},
        {LineEnds::Dos, "a\r\nb\nc\rd\n\n", "a\r\nb\r\nc\rd\r\n\r\n"},
        {LineEnds::Dos, "\n\r", "\r\n\r"},
        {LineEnds::AsTheyAre, "a\r\nb\n", "a\r\nb\n"},
    };
    for (const EndsCase& c : cases) {
        SCOPED_TRACE(c.Input);
        // Plain ASCII comes out the same in these codes, so one expected text serves three routes:
        // by tables, from UTF-8 and to UTF-8.
        ExpectEveryCut(PivotCode, 2, c.Ends, c.Input, c.Expected, 0);
        ExpectEveryCut(TestUtf8Code, PivotCode, c.Ends, c.Input, c.Expected, 0);
        ExpectEveryCut(PivotCode, TestUtf8Code, c.Ends, c.Input, c.Expected, 0);
    }
}

TEST_F(CodeConverterTest, TablesWithoutMapsCountWhatTheySendBelow128) {
    // Code 4's table from the pivot code sends 128 to "A": that character is lost.
    ExpectEveryCut(PivotCode, 4, LineEnds::AsTheyAre, "\x80\x81\x80",
                   "A\x81"
                   "A",
                   2);
    // Code 2 to code 3 composes both tables in one pass.
    ExpectEveryCut(2, 3, LineEnds::AsTheyAre, AllBytes(),
                   Mapped(AllBytes(), [](std::uint8_t b) { return TestMirror(TestFlip(b)); }), 0);
    TCodeConverter record;
    ASSERT_EQ(record.PrepareRecord(4), dos::deOk);
    // The cut falls between the two bytes, so a total of 2 also shows that losses are added up
    // across pieces.
    EXPECT_EQ(Run(record, "\x80\x80", {1}), "AA");
    EXPECT_EQ(record.Lost(), 2u);
}

// Too long for trying every cut, so the stream goes through whole, in random pieces and byte by
// byte. The generator's seed is fixed, and a failure comes back on the next run.
TEST_F(CodeConverterTest, LongStreamsGiveWhatByteByByteGives) {
    // Mostly letters of U+0400..U+047F and ASCII, which the vector paths take, with now and
    // then what they leave: other characters, invalid bytes, a byte-order mark.
    std::mt19937 random(65536);
    const std::vector<std::string> rare = {"\xC2\xAB",
                                           "\xD2\x91",
                                           "\xE2\x94\x80",
                                           "\xF0\x9F\x98\x80",
                                           "\x80",
                                           "\xC0",
                                           "\xEF\xBB\xBF",
                                           "\xD0",
                                           "\r\n",
                                           "\r",
                                           "\n"};
    std::string utf8;
    std::string bytes;
    while (utf8.size() < 100000) {
        const unsigned pick = random() % 100;
        // Of 100 picks, 70 give a two-byte letter, 27 a printable ASCII character from 20 to 7E,
        // and 3 something rare.
        if (pick < 70) {
            utf8 += Utf8Of(0x400 + random() % 128);
        } else if (pick < 97) {
            utf8 += static_cast<char>(' ' + random() % 95);
        } else {
            // Neighbouring picks can join: a lone D0 followed by a lone 80 makes a valid U+0400.
            utf8 += rare[random() % rare.size()];
        }
        // The input for single-byte codes grows by one byte a round, about 85 of 100 in the upper
        // half and the others anywhere. It ends up shorter than the UTF-8 text.
        bytes += static_cast<char>(pick < 85 ? 128 + random() % 128 : random() % 256);
    }
    struct StreamCase {
        std::uint8_t Source, Target;
        // A reference, so the long streams are not copied for each case; they outlive the cases
        // inside this test.
        const std::string& Input;
    };
    const std::vector<StreamCase> cases = {
        {TestUtf8Code, PivotCode, utf8},  {TestUtf8Code, 3, utf8},  {TestUtf8Code, 4, utf8},
        {PivotCode, TestUtf8Code, bytes}, {3, TestUtf8Code, bytes}, {2, 3, bytes}};
    for (const StreamCase& c : cases) {
        for (LineEnds ends : {LineEnds::AsTheyAre, LineEnds::Unix, LineEnds::Dos}) {
            SCOPED_TRACE(std::to_string(c.Source) + " " + std::to_string(c.Target) + " " +
                         std::to_string(static_cast<int>(ends)));
            // Each converter keeps its own held bytes and count of losses, so the three ways need
            // one each.
            TCodeConverter whole;
            TCodeConverter pieces;
            TCodeConverter single;
            ASSERT_EQ(whole.Prepare(c.Source, c.Target, ends), dos::deOk);
            ASSERT_EQ(pieces.Prepare(c.Source, c.Target, ends), dos::deOk);
            ASSERT_EQ(single.Prepare(c.Source, c.Target, ends), dos::deOk);
            std::vector<std::size_t> cuts;
            // The pieces are 1 to 5000 bytes long. The first cut is at 0, so the converter also
            // gets an empty piece first.
            for (std::size_t at = 0; at < c.Input.size(); at += 1 + random() % 5000)
                cuts.push_back(at);
            std::vector<std::size_t> everyByte;
            for (std::size_t at = 1; at < c.Input.size(); ++at)
                everyByte.push_back(at);
            // Single bytes give the vector paths no run to work on, which makes this result the
            // measure for the other two.
            const std::string expected = Run(single, c.Input, everyByte);
            // Compared inside EXPECT_TRUE so that a failure does not print both long streams.
            EXPECT_TRUE(Run(whole, c.Input, {}) == expected);
            EXPECT_TRUE(Run(pieces, c.Input, cuts) == expected);
            EXPECT_EQ(whole.Lost(), single.Lost());
            EXPECT_EQ(pieces.Lost(), single.Lost());
        }
    }
}

TEST_F(CodeConverterTest, CodesThatNameNoConversionAreRefused) {
    TCodeConverter converter;
    // A code to itself, UTF-8 included, is refused, as are 0 on either side and the code 6.
    for (const auto& [source, target] : std::vector<std::pair<std::uint8_t, std::uint8_t>>{
             {1, 1}, {0, 2}, {2, 0}, {1, 6}, {TestUtf8Code, TestUtf8Code}}) {
        // The message turns the codes into int, because a uint8_t would be printed as a character.
        EXPECT_NE(converter.Prepare(source, target), dos::deOk)
            << int(source) << " " << int(target);
    }
}

} // namespace
