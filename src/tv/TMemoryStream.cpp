/*
 * Keeps the bytes in a vector with one position shared by reading and writing. An error sticks:
 * while Status is not stOk, reads give zeros and writes, seeks and cuts do nothing.
 */
#include "tv/TMemoryStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

TMemoryStream::TMemoryStream(std::vector<std::uint8_t> bytes) : Data(std::move(bytes)) {}

void TMemoryStream::Read(void* buf, std::size_t count) {
    if (count == 0) return;
    if (Status != stOk) {
        std::memset(buf, 0, count);
        return;
    }
    // Pos may lie past the end after Seek; without the max the negative difference would become a
    // huge unsigned count.
    auto avail = static_cast<std::size_t>(std::max<std::int64_t>(GetSize() - Pos, 0));
    if (count > avail) {
        // A read is all or nothing: too few bytes give zeros and leave Pos where it was.
        std::memset(buf, 0, count);
        Error(stReadError, 0);
        return;
    }
    std::memcpy(buf, Data.data() + Pos, count);
    Pos += static_cast<std::int64_t>(count);
}

void TMemoryStream::Write(const void* buf, std::size_t count) {
    if (Status != stOk || count == 0) return;
    auto end = static_cast<std::size_t>(Pos) + count;
    // resize fills with zeros: 2 bytes written at 10 into 4 bytes make 12, with 4 to 9 zero.
    if (end > Data.size()) Data.resize(end);
    std::memcpy(Data.data() + Pos, buf, count);
    Pos = static_cast<std::int64_t>(end);
}

void TMemoryStream::Seek(std::int64_t pos) {
    if (Status != stOk) return;
    // Like a file, the stream may be positioned past its end: a write there fills the gap.
    if (pos < 0) {
        Error(stError, 0);
        return;
    }
    Pos = pos;
}

void TMemoryStream::Truncate() {
    if (Status != stOk || Pos > GetSize()) return;
    Data.resize(static_cast<std::size_t>(Pos));
}
