/*
 * Writes and finds a resource file stored behind a program's own bytes, laid out as program,
 * resources, 12-byte trailer. AppendResources reads both files whole, cuts off an earlier appendix
 * through ProgramPart and builds the new file beside the old one. AttachAppendedResources works
 * backwards from the end of a stream: trailer, then size, then the window over the resources. Both
 * sides must agree on the trailer layout.
 */
#include "tv/AppendedResources.h"

#include "tv/TDosStream.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace {

bool ReadWhole(const std::string& path, std::vector<char>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::uint32_t LittleLong(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

/// The size of the program without resources appended earlier.
std::size_t ProgramPart(const std::vector<char>& exe) {
    // A file that is too short, has other magic or claims more bytes than precede the trailer
    // counts as all program. With 1212 bytes and a stored size of 200, the result is 1212 - 12 -
    // 200 = 1000.
    auto trailer = static_cast<std::size_t>(ResourceTrailerSize);
    if (exe.size() < trailer) return exe.size();
    const char* t = exe.data() + exe.size() - trailer;
    if (std::memcmp(t, ResourceTrailerMagic, 8) != 0) return exe.size();
    std::uint32_t size = LittleLong(t + 8);
    if (size > exe.size() - trailer) return exe.size();
    return exe.size() - trailer - size;
}

} // namespace

bool AppendResources(const std::string& exePath, const std::string& resPath) {
    std::vector<char> exe;
    std::vector<char> res;
    if (!ReadWhole(exePath, exe) || !ReadWhole(resPath, res)) return false;
    if (res.size() > 0xFFFFFFFFu) return false;
    exe.resize(ProgramPart(exe));
    auto size = static_cast<std::uint32_t>(res.size());
    char trailer[ResourceTrailerSize];
    std::memcpy(trailer, ResourceTrailerMagic, 8);
    // Low byte first, matching LittleLong: 0x1234 is stored as 34 12 00 00.
    for (int i = 0; i < 4; ++i)
        trailer[8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);

    std::error_code ec;
    auto perms = std::filesystem::status(exePath, ec).permissions();
    if (ec) return false;
    std::string tmpPath = exePath + ".rsrc-tmp";
    {
        std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
        out.write(exe.data(), static_cast<std::streamsize>(exe.size()));
        out.write(res.data(), static_cast<std::streamsize>(res.size()));
        out.write(trailer, sizeof trailer);
        out.close();
        // The stream is closed before this test so that an error in flushing the last buffered
        // bytes is also caught.
        if (!out) {
            std::filesystem::remove(tmpPath, ec);
            return false;
        }
    }
    // The new file gets the old one's permissions before the rename, so the program stays
    // executable once replaced.
    std::filesystem::permissions(tmpPath, perms, ec);
    if (!ec) std::filesystem::rename(tmpPath, exePath, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(tmpPath, ignored);
        return false;
    }
    return true;
}

bool AttachAppendedResources(TDosStream& s) {
    if (s.Status != stOk) return false;
    std::int64_t size = s.GetSize();
    bool ok = s.Status == stOk && size >= ResourceTrailerSize;
    char trailer[ResourceTrailerSize] = {};
    if (ok) {
        s.Seek(size - ResourceTrailerSize);
        s.Read(trailer, sizeof trailer);
        ok = s.Status == stOk && std::memcmp(trailer, ResourceTrailerMagic, 8) == 0;
    }
    std::int64_t resSize = ok ? LittleLong(trailer + 8) : 0;
    ok = ok && resSize > 0 && resSize <= size - ResourceTrailerSize;
    if (!ok) {
        s.Status = stInitError;
        s.ErrorInfo = 0;
        return false;
    }
    // The window starts resSize bytes before the trailer and leaves the trailer out; WindowBase is
    // added because the stream may already be narrowed.
    s.SetWindow(s.WindowBase() + size - ResourceTrailerSize - resSize, resSize);
    return true;
}
