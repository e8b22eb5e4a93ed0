/*
 * Turns incoming blocks into lines one byte at a time, so a line may begin in one block and finish
 * in a later one. The partial line and the flags live in the object between calls. Finish must
 * follow the last block to hand on an unfinished line, and once the end is reached further blocks
 * are refused.
 */
#include "fileops/TextLineSplitter.h"

#include <algorithm>

bool TextLineSplitter::Feed(std::string_view block, const LineSink& sink) {
    if (Ended) return false;
    for (const char c : block) {
        // The LF of a CR LF pair is skipped, so "a\r\nb" gives two lines, while "a\r\r\nb" gives
        // three, the middle one empty.
        if (AfterCr) {
            AfterCr = false;
            if (c == '\n') continue;
        }
        if (c == '\x1A') {
            Finish(sink);
            Ended = true;
            return false;
        }
        if (c == '\r' || c == '\n') {
            AfterCr = c == '\r';
            if (!Emit(sink)) return false;
            continue;
        }
        LineOpen = true;
        if (Line.size() < MaxLineLength) Line += c;
    }
    return true;
}

void TextLineSplitter::Finish(const LineSink& sink) {
    if (!Ended && LineOpen) Emit(sink);
    Ended = true;
}

bool TextLineSplitter::Emit(const LineSink& sink) {
    const bool more = sink(Line);
    Line.clear();
    LineOpen = false;
    if (!more) Ended = true;
    return more;
}

std::vector<std::string> SplitTextLines(std::string_view text, std::size_t blockSize) {
    std::vector<std::string> lines;
    const TextLineSplitter::LineSink sink = [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    };
    TextLineSplitter splitter;
    // A block size of 0 would never move the loop forward.
    blockSize = std::max<std::size_t>(blockSize, 1);
    for (std::size_t at = 0; at < text.size(); at += blockSize) {
        if (!splitter.Feed(text.substr(at, blockSize), sink)) break;
    }
    splitter.Finish(sink);
    return lines;
}
