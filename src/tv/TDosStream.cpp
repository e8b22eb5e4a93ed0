/*
 * Reads and writes a DOS file through a position of its own. Seek only stores Pos; RawRead and
 * Write move the handle to Base + Pos before each transfer, so the handle's own position does not
 * matter between calls. SetWindow shifts Base and sets Limit, after which positions count from the
 * start of the window. Once Status is not stOk, Read delivers zeros, Write, Seek and Flush do
 * nothing, and the position and size are -1.
 */
#include "tv/TDosStream.h"

#include <algorithm>
#include <cstring>

TDosStream::TDosStream(const std::string& fileName, std::uint16_t mode) {
    dos::DosError err = dos::deOk;
    switch (mode) {
    case stCreate: err = Handle.Create(fileName); break;
    case stOpenRead: err = Handle.Open(fileName, dos::OpenMode::ReadOnly); break;
    case stOpenWrite: err = Handle.Open(fileName, dos::OpenMode::WriteOnly); break;
    case stOpen: err = Handle.Open(fileName, dos::OpenMode::ReadWrite); break;
    default: err = dos::deAccessDenied; break;
    }
    if (err != dos::deOk) {
        Status = stInitError;
        ErrorInfo = static_cast<std::int16_t>(err);
    }
}

TDosStream::~TDosStream() {
    if (Handle.IsOpen()) (void)Handle.Close();
}

std::size_t TDosStream::RawRead(void* buf, std::size_t count) {
    // Clips the request to the window: with Limit 100 and Pos 90, a count of 20 becomes 10, and a
    // Pos beyond Limit gives 0.
    if (Limit >= 0)
        count = static_cast<std::size_t>(
            std::clamp<std::int64_t>(Limit - Pos, 0, static_cast<std::int64_t>(count)));
    if (count == 0) return 0;
    if (Handle.Seek(Base + Pos) != dos::deOk) return 0;
    std::size_t total = 0;
    auto* p = static_cast<std::uint8_t*>(buf);
    while (total < count) {
        std::size_t got = 0;
        // A partial read is continued; an error or zero bytes ends the loop with what has arrived.
        if (Handle.Read(p + total, count - total, got) != dos::deOk || got == 0) break;
        total += got;
    }
    Pos += static_cast<std::int64_t>(total);
    return total;
}

void TDosStream::Read(void* buf, std::size_t count) {
    if (count == 0) return;
    if (Status != stOk) {
        std::memset(buf, 0, count);
        return;
    }
    std::size_t got = RawRead(buf, count);
    if (got < count) {
        // The missing tail is zeroed so that the caller's whole buffer is defined even after a
        // failure.
        std::memset(static_cast<std::uint8_t*>(buf) + got, 0, count - got);
        Error(stReadError, 0);
    }
}

void TDosStream::Write(const void* buf, std::size_t count) {
    if (Status != stOk || count == 0) return;
    dos::DosError err = Handle.Seek(Base + Pos);
    std::size_t written = 0;
    if (err == dos::deOk) err = Handle.Write(buf, count, written);
    if (err != dos::deOk) {
        Error(stWriteError, static_cast<std::int16_t>(err));
        return;
    }
    Pos += static_cast<std::int64_t>(written);
    // Writing past the end widens the window: with Limit 100, 5 bytes written at 98 make it 103.
    if (Limit >= 0) Limit = std::max(Limit, Pos);
    // A short write is a full disk: the data did not all reach the file.
    if (written < count) Error(stWriteError, 0);
}

std::int64_t TDosStream::GetPos() {
    return Status == stOk ? Pos : -1;
}

std::int64_t TDosStream::GetSize() {
    if (Status != stOk) return -1;
    if (Limit >= 0) return Limit;
    std::int64_t size = 0;
    if (dos::DosError err = Handle.Size(size); err != dos::deOk) {
        Error(stError, static_cast<std::int16_t>(err));
        return -1;
    }
    return size - Base;
}

void TDosStream::Seek(std::int64_t pos) {
    if (Status != stOk) return;
    if (pos < 0) {
        Error(stError, 0);
        return;
    }
    Pos = pos;
}

void TDosStream::Flush() {
    if (Status != stOk) return;
    if (dos::DosError err = Handle.Commit(); err != dos::deOk)
        Error(stWriteError, static_cast<std::int16_t>(err));
}

void TDosStream::SetWindow(std::int64_t base, std::int64_t size) {
    Base = std::max<std::int64_t>(base, 0);
    // A negative size removes the upper bound, so the window runs to the end of the file.
    Limit = size;
    Pos = 0;
}
