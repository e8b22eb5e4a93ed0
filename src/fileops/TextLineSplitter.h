#pragma once
/// Cuts the bytes of a text file into the lines the text viewer shows, block by block as the
/// file is read: CR ends a line and an LF right after it belongs to the line end (also across
/// two blocks), an LF alone ends a line too (Linux files), the first 0x1A ends the text,
/// characters past the 255th of a line are dropped, and a last line without a line end still
/// counts.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TextLineSplitter {
public:
    static constexpr std::size_t MaxLineLength = 255;

    /// Gets each finished line; answers false to stop the reading.
    using LineSink = std::function<bool(std::string_view line)>;

    /// Feeds the next block of the file. False once the text has ended (0x1A) or the sink
    /// asked to stop: the caller reads no further.
    bool Feed(std::string_view block, const LineSink& sink);
    /// The end of the file: hands on a last line that has no line end.
    void Finish(const LineSink& sink);
    [[nodiscard]] bool Stopped() const { return Ended; }

private:
    bool Emit(const LineSink& sink);
    std::string Line;
    bool LineOpen = false; // a character of the current line has been read
    bool AfterCr = false;  // the last byte was the CR of a line end
    bool Ended = false;
};

/// Every line of a whole text, fed in blocks of the given size (tests and small texts).
[[nodiscard]] std::vector<std::string> SplitTextLines(std::string_view text,
                                                      std::size_t blockSize = 4096);
