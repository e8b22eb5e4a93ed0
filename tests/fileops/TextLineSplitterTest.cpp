/*
 * Checks how a byte stream is cut into lines, both through SplitTextLines, which takes a whole
 * text and a block size, and through TextLineSplitter itself, which is fed text, hands lines to a
 * sink and is then finished. The result must not depend on where blocks begin and end, so state
 * such as a pending CR or an overlong line has to survive from one block to the next.
 */
#include "fileops/TextLineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(TextLineSplitter, SplitsLikeTheViewerReads) {
    struct Case {
        const char* Name;
        std::string Text;
        Lines Expected;
    };
    // 255 characters fit in a line, so the cut falls exactly where the letter changes and a single
    // b in the result would show a wrong limit.
    const std::string long300 = std::string(255, 'a') + std::string(45, 'b');
    const Case cases[] = {
        {"empty file", "", {}},
        {"CR LF ends", "one\r\ntwo\r\n", {"one", "two"}},
        {"CR alone ends", "one\rtwo\r", {"one", "two"}},
        {"last line without end", "one\r\ntwo", {"one", "two"}},
        {"blank lines", "a\r\n\r\n\r\nb\r\n", {"a", "", "", "b"}},
        {"LF alone ends", "a\nb\nc\r\nd", {"a", "b", "c", "d"}},
        {"LF after CR LF is a blank line", "a\r\n\nb", {"a", "", "b"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"Linux file of three lines", "one\ntwo\nthree\n", {"one", "two", "three"}},
        {"0x1A ends the text", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
        {"0x1A after a line end", "one\r\n\x1A", {"one"}},
        {"0x1A first",
         "\x1A"
         "abc",
         {}},
        {"300 characters", long300 + "\r\nnext", {std::string(255, 'a'), "next"}},
        {"long line without end", long300, {std::string(255, 'a')}},
        {"control bytes stay", "\t\x01\x7F\xFF\r\n", {"\t\x01\x7F\xFF"}},
    };
    // In the table, only CR followed by LF counts as one line end; LF followed by CR counts as
    // two. In the case "0x1A first" the literal is split because a, b and c are hex digits and
    // would otherwise become part of the escape.
    for (const Case& c : cases) {
        // Block sizes 1 and 2 put the LF of a CR LF pair at the start of the next block.
        for (const std::size_t block :
             {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{4096}}) {
            EXPECT_EQ(SplitTextLines(c.Text, block), c.Expected) << c.Name << ", block " << block;
        }
    }
}

TEST(TextLineSplitter, NothingAfterALongFirstLineOfALinuxFileIsLost) {
    const std::string first(300, 'x');
    std::string text = first + "\n";
    for (int i = 0; i < 100; ++i)
        text += "line " + std::to_string(i) + "\n";
    const Lines lines = SplitTextLines(text, 7);
    ASSERT_EQ(lines.size(), 101u);
    EXPECT_EQ(lines[0], first.substr(0, 255));
    EXPECT_EQ(lines[100], "line 99");
}

TEST(TextLineSplitter, SinkStopsTheReading) {
    TextLineSplitter splitter;
    Lines got;
    const TextLineSplitter::LineSink sink = [&got](std::string_view line) {
        got.emplace_back(line);
        // The sink returns true to go on: one line stored gives true, the second gives false.
        return got.size() < 2;
    };
    EXPECT_FALSE(splitter.Feed("a\r\nb\r\nc\r\nd", sink));
    // Finishing after a stop delivers nothing: neither the complete line c nor the unfinished d
    // reaches the sink.
    splitter.Finish(sink);
    EXPECT_TRUE(splitter.Stopped());
    EXPECT_EQ(got, (Lines{"a", "b"}));
}

} // namespace
