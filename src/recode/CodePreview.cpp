/*
 * Builds the rows of a code preview from a file's first bytes. The sample goes through DetectCode,
 * and each candidate code gets a row whose text is decoded to Unicode, split into lines and turned
 * into screen bytes. A repair, when one is found and can be carried out, is decoded the same way
 * from the repaired text and placed among the rows by score. Decoding stops as soon as the line
 * collector is full.
 */
#include "recode/CodePreview.h"

#include "common/Cp866Table.h"
#include "recode/FindRepair.h"
#include "recode/RepairUndo.h"
#include "recode/UnicodeMaps.h"
#include "recode/Utf8Scan.h"

#include <algorithm>
#include <utility>

namespace {

// Code page 866's upper half by character, for the screen's bytes.
const std::vector<std::pair<char32_t, char>>& ScreenBytes() {
    // Built on first use and kept; the pairs are sorted by character because Cp866Byte finds them
    // by binary search.
    static const std::vector<std::pair<char32_t, char>> bytes = [] {
        std::vector<std::pair<char32_t, char>> b;
        for (std::size_t i = 0; i < Cp866HighHalf.size(); ++i)
            b.emplace_back(Cp866HighHalf[i], static_cast<char>(0x80 + i));
        std::sort(b.begin(), b.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        return b;
    }();
    return bytes;
}

std::optional<char> Cp866Byte(char32_t c) {
    if (c < 0x80) return static_cast<char>(c);
    const auto& bytes = ScreenBytes();
    const auto found = std::lower_bound(bytes.begin(), bytes.end(), c,
                                        [](const auto& b, char32_t x) { return b.first < x; });
    if (found != bytes.end() && found->first == c) return found->second;
    return std::nullopt;
}

// Splits characters into the lines of a preview.
class LineCollector {
public:
    // CR ends a line at once and an LF right after it is swallowed, so "a\r\nb" gives two lines
    // and "a\n\nb" gives three, the middle one empty.
    void Add(char32_t c) {
        if (Full()) return;
        if (c == '\n') {
            if (!AfterCr) EndLine();
            AfterCr = false;
            return;
        }
        AfterCr = c == '\r';
        if (AfterCr) {
            EndLine();
            return;
        }
        // The rest of an overlong line is dropped, not wrapped; line ends are handled above, so
        // the next line still starts where it should.
        if (Current.size() >= PreviewLineLength) return;
        if (c == '\t')
            Current += ' ';
        else if (c < 0x20 || c == 0x7F)
            Current += '.';
        else
            Current += ScreenChar(c);
    }
    [[nodiscard]] bool Full() const { return Lines.size() >= PreviewLineCount; }
    std::vector<std::string> Take() {
        // Adds a last line that has no line end; text that does end in one gets no extra blank
        // line.
        if (!Current.empty() && !Full()) Lines.push_back(std::move(Current));
        return std::move(Lines);
    }

private:
    void EndLine() {
        Lines.push_back(std::move(Current));
        // A moved-from string has no guaranteed content, so it is emptied explicitly.
        Current.clear();
    }

    std::vector<std::string> Lines;
    std::string Current;
    bool AfterCr = false;
};

std::span<const std::uint8_t> BytesOf(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The repaired form of the sample; a sequence cut by the sample's end is left out.
std::optional<std::string> Repaired(const RepairChain& chain, const DetectCodeList& codes,
                                    std::span<const std::uint8_t> sample) {
    RepairUndo undo(chain, codes);
    std::string out;
    // A failed undo discards whatever was already written to the output.
    if (!undo.Feed(sample, out)) return std::nullopt;
    return out;
}

} // namespace

char ScreenChar(char32_t c) {
    if (const std::optional<char> b = Cp866Byte(c)) return *b;
    for (const char32_t alike : LookAlikesOf(c)) {
        if (const std::optional<char> b = Cp866Byte(alike)) return *b;
    }
    return '?';
}

std::vector<std::string> PreviewLines(std::span<const std::uint8_t> text, std::uint8_t code,
                                      const DetectCodeList& codes) {
    LineCollector lines;
    // The zero test keeps code 0 from being read as UTF-8 when the list's Utf8 is 0 too.
    if (code != 0 && code == codes.Utf8) {
        for (std::size_t at = 0; at < text.size() && !lines.Full();) {
            const detect::Utf8Char c = detect::ReadUtf8(text, at);
            // A sequence cut by the end of the sample is no fault of the text.
            if (c.Cut) break;
            lines.Add(c.Valid ? c.Char : U'?');
            at += c.Length;
        }
        return lines.Take();
    }
    const UpperHalfMap* map = codes.Find(code);
    for (std::size_t at = 0; at < text.size() && !lines.Full(); ++at) {
        const std::uint8_t b = text[at];
        if (b < 0x80) {
            lines.Add(b);
        } else {
            // A code without a map and a byte without a character both come out as "?".
            const char32_t c = map != nullptr ? (*map)[b - 0x80u] : 0;
            lines.Add(c != 0 ? c : U'?');
        }
    }
    return lines.Take();
}

CodePreview BuildCodePreview(std::span<const std::uint8_t> sample, const DetectCodeList& codes,
                             const std::function<std::string(std::uint8_t)>& name) {
    CodePreview preview;
    // Detection, repair search and line decoding all work on this same shortened sample.
    sample = sample.first(std::min(sample.size(), DetectSampleBytes));
    preview.Detection = DetectCode(sample, codes);
    for (const DetectAnswer& answer : preview.Detection.Answers) {
        for (const std::uint8_t code : answer.Codes) {
            CodePreviewRow row;
            row.Code = code;
            row.Label = name(code);
            row.Score = answer.Score;
            row.Lines = PreviewLines(sample, code, codes);
            preview.Rows.push_back(std::move(row));
        }
    }
    if (const std::optional<RepairFinding> repair = FindRepair(sample, codes)) {
        if (const std::optional<std::string> text = Repaired(repair->Chain, codes, sample)) {
            CodePreviewRow row;
            row.Code = repair->Chain.OriginalCode;
            row.Repair = repair->Chain;
            row.Label = "repair: " + DescribeRepair(repair->Chain, name);
            row.Score = repair->Score;
            row.Lines = PreviewLines(BytesOf(*text), row.Code, codes);
            // Goes before the first row with a strictly lower score, so on a tie the repair
            // follows the plain readings: with rows 5, 3, 3, a repair of 4 becomes second and one
            // of 3 becomes last.
            const auto at =
                std::find_if(preview.Rows.begin(), preview.Rows.end(),
                             [&](const CodePreviewRow& r) { return r.Score < row.Score; });
            preview.Rows.insert(at, std::move(row));
        }
    }
    return preview;
}
