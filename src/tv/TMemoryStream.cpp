#include "tv/TMemoryStream.h"

#include <cstring>
#include <utility>

TMemoryStream::TMemoryStream(std::vector<std::uint8_t> bytes) : Data(std::move(bytes)) {}

void TMemoryStream::Read(void* buf, std::size_t count) {
    if (count == 0) return;
    if (Status != stOk) {
        std::memset(buf, 0, count);
        return;
    }
    auto avail = static_cast<std::size_t>(GetSize() - Pos);
    if (count > avail) {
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
    if (end > Data.size()) Data.resize(end);
    std::memcpy(Data.data() + Pos, buf, count);
    Pos = static_cast<std::int64_t>(end);
}

void TMemoryStream::Seek(std::int64_t pos) {
    if (Status != stOk) return;
    if (pos < 0 || pos > GetSize()) {
        Error(stError, 0);
        return;
    }
    Pos = pos;
}

void TMemoryStream::Truncate() {
    if (Status != stOk) return;
    Data.resize(static_cast<std::size_t>(Pos));
}
