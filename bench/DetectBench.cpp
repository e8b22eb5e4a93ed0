// Drives the code detection for run_detect_bench.py.
//   rux_detect_bench samples FILE   FILE holds records of a 4-byte little-endian length and
//                                   that many bytes; prints one line per record: the code
//                                   found, the verdict and the margin.
//   rux_detect_bench answers FILE   prints every answer for FILE with its score.
//   rux_detect_bench file FILE [N]  detects the code of FILE from its first bytes, N times,
//                                   and prints the code and the time of one detection.

#include "recode/DetectCode.h"
#include "recode/DetectStats.h"
#include "recode/IconvCodes.h"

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
    }
    return "?";
}

int Samples(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

int File(const char* path, int times) {
    const DetectCodeList& codes = IconvCodeList();
    const auto start = std::chrono::steady_clock::now();
    DetectResult r;
    for (int i = 0; i < times; ++i) {
        // Each detection opens the file and reads its first bytes, as the program does.
        std::FILE* f = std::fopen(path, "rb");
        if (f == nullptr) {
            std::perror(path);
            return 1;
        }
        std::vector<std::uint8_t> head(DetectSampleBytes);
        head.resize(std::fread(head.data(), 1, head.size(), f));
        std::fclose(f);
        r = DetectCode(head, codes);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s %s %.6f\n", IconvName(r.BestCode()), VerdictName(r.Verdict), seconds / times);
    return 0;
}

// Every answer for the first bytes of a file, best first.
int Answers(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const DetectResult r = DetectCode(Bytes(all), IconvCodeList());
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
    if (argc >= 3 && std::strcmp(argv[1], "file") == 0)
        return File(argv[2], argc >= 4 ? std::atoi(argv[3]) : 1);
    std::fprintf(stderr, "usage: rux_detect_bench samples FILE | file FILE [N]\n");
    return 2;
}
