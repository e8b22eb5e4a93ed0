// CODES.RUX, UNICODE.RUX and TABLES.RUX as the program loads them at start, and the
// conversions between every two codes they name. The first four bytes give the lengths of the
// CODES.RUX and UNICODE.RUX texts (16 bits each, little-endian, cut to what there is); the
// texts follow, and the rest is TABLES.RUX.

#include "FuzzSupport.h"
#include "dos/Dos.h"
#include "recode/CodeTables.h"
#include "recode/TCodeConverter.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string Dir;

void WriteHostFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(Dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Every byte value, then UTF-8 text with a character cut at the end of the first block.
std::vector<std::uint8_t> SampleText() {
    std::vector<std::uint8_t> text;
    for (int b = 0; b < 256; ++b)
        text.push_back(static_cast<std::uint8_t>(b));
    const std::string utf8 = "Привет, мир\r\n\xE2\x80\x94 \xF0\x9F\x98\x80 \xC3\x28 end\r";
    text.insert(text.end(), utf8.begin(), utf8.end());
    return text;
}

void ConvertSample(TCodeConverter& converter) {
    static const std::vector<std::uint8_t> text = SampleText();
    // Two blocks, cut inside the first multi-byte character.
    const std::size_t cut = 256 + 3;
    std::vector<std::uint8_t> out(TCodeConverter::WorstOutput(text.size()));
    const std::size_t first = converter.Convert(text.data(), cut, out.data());
    fuzz::Check(first <= converter.MaxOutput(cut), "a block writes at most its bound");
    std::vector<std::uint8_t> rest(TCodeConverter::WorstOutput(text.size() - cut));
    const std::size_t second = converter.Convert(text.data() + cut, text.size() - cut, rest.data());
    fuzz::Check(second <= converter.MaxOutput(text.size() - cut),
                "a block writes at most its bound");
    std::vector<std::uint8_t> end(TCodeConverter::WorstOutput(0));
    fuzz::Check(converter.Finish(end.data()) <= converter.MaxOutput(0),
                "the end writes at most its bound");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/rux-fuzz-tables-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    Dir = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(Dir, ignored);
    });
    ::setenv("RUX_DRIVE_F", Dir.c_str(), 1);
    dos::InitDrives();
    SetCommandLine({"", "//F:"});
    SetDataDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    std::size_t left = size - 4;
    const std::size_t codesSize = std::min<std::size_t>(data[0] | (data[1] << 8), left);
    left -= codesSize;
    const std::size_t mapsSize = std::min<std::size_t>(data[2] | (data[3] << 8), left);
    left -= mapsSize;
    const std::uint8_t* codes = data + 4;
    WriteHostFile("CODES.RUX", codes, codesSize);
    WriteHostFile("UNICODE.RUX", codes + codesSize, mapsSize);
    WriteHostFile("TABLES.RUX", codes + codesSize + mapsSize, left);

    if (OpenCodeTables() != CodeTablesFault::None) return 0;
    fuzz::Check(CodeCount >= 1 && CodeCount <= MaxCodes, "the count of codes is in range");
    fuzz::Check(LastCode() >= CodeCount, "every code of CODES.RUX has a number");
    for (int code = 1; code <= LastCode(); ++code) {
        const std::string name = CodeName(static_cast<std::uint8_t>(code));
        fuzz::Check(name.size() <= MaxCodeName, "a code name keeps its size");
        fuzz::Check(CodeByName(name) >= code, "a code is found by its name");
    }
    // Each code to the next one, and to and from UTF-8, the way a recoding prepares them:
    // every kind of conversion, without the cost of every pair.
    const int last = LastCode();
    std::vector<std::pair<int, int>> pairs;
    for (int code = 1; code <= last; ++code) {
        pairs.emplace_back(code, code % last + 1);
        if (Utf8Code() != 0 && code != Utf8Code()) {
            pairs.emplace_back(code, Utf8Code());
            pairs.emplace_back(Utf8Code(), code);
        }
    }
    for (const auto& [from, to] : pairs) {
        if (from == to) continue;
        TCodeConverter converter;
        if (converter.Prepare(static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
                              static_cast<LineEnds>((from + to) % 3)) != dos::deOk)
            continue;
        ConvertSample(converter);
    }
    static_cast<void>(TablesFile.Close());
    return 0;
}
