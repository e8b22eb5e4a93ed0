// Drives the code detection for run_detect_bench.py.
//   rux_detect_bench samples FILE   FILE holds records of a 4-byte little-endian length and
//                                   that many bytes; prints one line per record: the code
//                                   found, the verdict and the margin.
//   rux_detect_bench answers FILE   prints every answer for FILE with its score.
//   rux_detect_bench scores FILE    FILE as for samples; prints for each record every answer
//                                   of the detection and the raw scores of each reading in
//                                   every language, to tell that a change left them alone.
//   rux_detect_bench repairs FILE   FILE holds records in pairs, a damaged text and the text
//                                   as it was; prints one line per pair: the repair found
//                                   and whether undoing it gives the text back.
//   rux_detect_bench repair FILE    prints the repair of FILE and the time it took.
//   rux_detect_bench file FILE [N]  detects the code of FILE from its first bytes, N times,
//                                   and prints the code and the time of one detection.
//   rux_detect_bench speed FILE [N] FILE as for samples; detects every record, N rounds, and
//                                   prints the mean time of one detection: texts that differ,
//                                   as the files of a tree do, rather than one text again.

#include "recode/DetectCode.h"
#include "recode/DetectStats.h"
#include "recode/FindRepair.h"
#include "recode/IconvCodes.h"
#include "recode/RepairUndo.h"
#include "recode/TextModel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* VerdictName(DetectVerdict v) {
    switch (v) {
    case DetectVerdict::Ascii: return "ascii";
    case DetectVerdict::Clear: return "clear";
    case DetectVerdict::TooClose: return "close";
    case DetectVerdict::NoCyrillic: return "none";
    case DetectVerdict::Unreadable: return "unreadable";
    }
    return "?";
}

std::string ReadAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The first bytes of a file, as much as detection looks at.
std::string ReadHead(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(DetectSampleBytes, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// The next record of a samples file: a 4-byte little-endian length and that many bytes.
bool NextRecord(const std::string& all, std::size_t& at, std::string_view& record) {
    if (at + 4 > all.size()) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(all.data() + at);
    const std::size_t length = p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
    record = std::string_view(all).substr(at + 4, length);
    at += 4 + length;
    return true;
}

std::string Describe(const RepairChain& chain) {
    return DescribeRepair(chain, [](std::uint8_t code) { return std::string(IconvName(code)); });
}

// Records in pairs, the damaged text and the text as it was: prints whether the best repair is
// clear, whether undoing it gives the text back byte for byte, its gain, the characters it
// changes and the chain.
int Repairs(const char* path) {
    const std::string all = ReadAll(path);
    const DetectCodeList& codes = IconvCodeList();
    std::size_t at = 0;
    std::string_view damaged;
    std::string_view original;
    while (NextRecord(all, at, damaged) && NextRecord(all, at, original)) {
        const std::optional<RepairFinding> found = BestRepair(Bytes(damaged), codes);
        if (!found) {
            std::printf("none\n");
            continue;
        }
        const std::optional<std::string> undone = UndoRepair(found->Chain, codes, Bytes(damaged));
        std::printf("%s %s %.2f %zu %s\n", found->Clear() ? "found" : "unclear",
                    undone && *undone == original ? "exact" : "wrong", found->Gain, found->Changed,
                    Describe(found->Chain).c_str());
    }
    return 0;
}

// The repair of one file, and the time the search took.
int Repair(const char* path) {
    const auto start = std::chrono::steady_clock::now();
    const std::string head = ReadHead(path);
    const std::optional<RepairFinding> found = FindRepair(Bytes(head), IconvCodeList());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!found)
        std::printf("no repair (%.6f s)\n", seconds);
    else
        std::printf("repair: %s, gain %.2f, %s (%.6f s)\n", Describe(found->Chain).c_str(),
                    found->Gain, DetectLanguageNames[found->Language], seconds);
    return 0;
}

int Samples(const char* path) {
    const std::string all = ReadAll(path);
    const DetectCodeList& codes = IconvCodeList();
    std::string out;
    for (std::size_t at = 0; at + 4 <= all.size();) {
        const auto* p = reinterpret_cast<const unsigned char*>(all.data() + at);
        const std::size_t length =
            p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::size_t>(p[3]) << 24;
        at += 4;
        const DetectResult r = DetectCode(Bytes(std::string_view(all).substr(at, length)), codes);
        at += length;
        char line[64];
        std::snprintf(line, sizeof line, "%d %s %.2f\n", r.BestCode(), VerdictName(r.Verdict),
                      r.Margin);
        out += line;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

void AppendScores(std::string& out, const char* what, const detect::LanguageScores& s) {
    out += what;
    for (const std::int64_t v : s.Value)
        out += ' ' + std::to_string(v);
}

// Every answer and every score of every reading, one line per record.
int Scores(const char* path) {
    const std::string all = ReadAll(path);
    const DetectCodeList& codes = IconvCodeList();
    std::size_t at = 0;
    std::string_view record;
    std::string out;
    while (NextRecord(all, at, record)) {
        const std::span<const std::uint8_t> text = Bytes(record);
        const DetectResult r = DetectCode(text, codes);
        char line[96];
        std::snprintf(line, sizeof line, "%s %.17g:", VerdictName(r.Verdict), r.Margin);
        out += line;
        for (const DetectAnswer& a : r.Answers) {
            std::snprintf(line, sizeof line, " %.17g %d %zu", a.Score, a.Language,
                          a.CyrillicLetters);
            out += line;
            for (const std::uint8_t code : a.Codes)
                out += ',' + std::to_string(code);
        }
        const detect::ByteCounts counts(text);
        for (const CodeUpperHalf& c : codes.EightBit) {
            const detect::ByteClasses classes = detect::ClassesOf(c.Upper);
            const detect::TextScore full = detect::ScoreBytes(counts, classes);
            AppendScores(out, " |", full.Scores);
            out += ' ' + std::to_string(full.CyrillicLetters);
            AppendScores(out, " /", detect::ScorePairs(counts, classes));
        }
        const detect::TextScore utf8 = detect::ScoreUtf8(text);
        AppendScores(out, " U", utf8.Scores);
        out += ' ' + std::to_string(utf8.CyrillicLetters) + '\n';
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}

int File(const char* path, int times) {
    const DetectCodeList& codes = IconvCodeList();
    const auto start = std::chrono::steady_clock::now();
    DetectResult r;
    for (int i = 0; i < times; ++i) {
        // Each detection opens the file and reads its first bytes, as the program does.
        r = DetectCode(Bytes(ReadHead(path)), codes);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s %s %.6f\n", IconvName(r.BestCode()), VerdictName(r.Verdict), seconds / times);
    return 0;
}

int Speed(const char* path, int rounds) {
    const std::string all = ReadAll(path);
    const DetectCodeList& codes = IconvCodeList();
    std::vector<std::string_view> records;
    std::size_t at = 0;
    std::string_view record;
    while (NextRecord(all, at, record))
        records.push_back(record);
    std::size_t clear = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        for (const std::string_view r : records)
            clear += DetectCode(Bytes(r), codes).Clear() ? 1 : 0;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double detections = static_cast<double>(records.size()) * rounds;
    std::printf("%zu records, %zu clear, %.6f s per detection\n", records.size(),
                clear / static_cast<std::size_t>(rounds), seconds / detections);
    return 0;
}

// Every answer for the first bytes of a file, best first.
int Answers(const char* path) {
    const DetectResult r = DetectCode(Bytes(ReadHead(path)), IconvCodeList());
    std::printf("%s, margin %.2f\n", VerdictName(r.Verdict), r.Margin);
    for (const DetectAnswer& a : r.Answers) {
        std::printf("%9.2f %-10s %4zu Cyrillic:", a.Score, DetectLanguageNames[a.Language],
                    a.CyrillicLetters);
        for (const std::uint8_t code : a.Codes)
            std::printf(" %s", IconvName(code));
        std::printf("\n");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "samples") == 0) return Samples(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "answers") == 0) return Answers(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "scores") == 0) return Scores(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "repairs") == 0) return Repairs(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "repair") == 0) return Repair(argv[2]);
    if (argc >= 3 && std::strcmp(argv[1], "speed") == 0)
        return Speed(argv[2], argc >= 4 ? std::atoi(argv[3]) : 1);
    if (argc >= 3 && std::strcmp(argv[1], "file") == 0)
        return File(argv[2], argc >= 4 ? std::atoi(argv[3]) : 1);
    std::fprintf(stderr, "usage: rux_detect_bench samples|answers|scores|repairs|repair FILE | "
                         "file|speed FILE [N]\n");
    return 2;
}
