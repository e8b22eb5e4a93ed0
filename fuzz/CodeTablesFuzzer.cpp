// CODES.RUX and TABLES.RUX as the program loads them at start and for each recoding. The
// first two bytes give the length of the CODES.RUX text (little-endian, cut to what there
// is); the rest is TABLES.RUX.

#include "FuzzSupport.h"
#include "dos/Dos.h"
#include "recode/CodeTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string Dir;

void WriteHostFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(Dir + "/" + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/rux-fuzz-tables-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    Dir = pattern;
    ::setenv("RUX_DRIVE_F", Dir.c_str(), 1);
    dos::InitDrives();
    SetCommandLine({"", "//F:"});
    SetDataDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t codesSize = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    WriteHostFile("CODES.RUX", data + 2, codesSize);
    WriteHostFile("TABLES.RUX", data + 2 + codesSize, size - 2 - codesSize);

    if (OpenCodeTables() != CodeTablesFault::None) return 0;
    fuzz::Check(CodeCount >= 1 && CodeCount <= MaxCodes, "the count of codes is in range");
    for (int code = 1; code <= CodeCount; ++code) {
        const std::string& name = CodeNames[static_cast<std::size_t>(code)];
        fuzz::Check(name.size() <= MaxCodeName, "a code name keeps its size");
        const std::uint8_t found = CodeByName(name);
        fuzz::Check(found >= code, "a code is found by its name");
    }
    // Every pair of codes, the way a recoding chooses its tables.
    for (int from = 2; from <= CodeCount; ++from) {
        for (int to = 2; to <= CodeCount; ++to) {
            const auto source = static_cast<std::uint8_t>(from);
            const auto target = static_cast<std::uint8_t>(to);
            const dos::DosError e = LoadRecodeTable(TableIndex(source, TableDirection::ToPivot),
                                                    TableIndex(target, TableDirection::FromPivot));
            fuzz::Check(e == dos::deOk, "a table the file holds loads");
            ByteLookup lookup{};
            ComposeLookup(lookup);
            for (int b = 0; b < 128; ++b)
                fuzz::Check(lookup[static_cast<std::size_t>(b)] == b, "bytes below 128 pass");
        }
    }
    static_cast<void>(TablesFile.Close());
    return 0;
}
