/*
 * Puts one buffer for both reading and writing in front of a file stream. BufStart is the file
 * position of the buffer's first byte, BufPtr the current place in it and BufLen the number of
 * valid bytes, with BufPtr never above BufLen. FlushBuffer writes changed bytes and empties the
 * buffer, and runs before the buffer is reused for another place.
 */
#include "tv/TBufStream.h"

#include <algorithm>
#include <cstring>

TBufStream::TBufStream(const std::string& fileName, std::uint16_t mode, std::size_t bufSize)
    : TDosStream(fileName, mode), Buffer(std::max<std::size_t>(bufSize, 16)) {}

TBufStream::~TBufStream() {
    FlushBuffer();
}

void TBufStream::FlushBuffer() {
    if (Dirty && Status == stOk) {
        // The whole buffer is written from its start, yet the position stays at BufPtr: with
        // BufStart 100, BufLen 16 and BufPtr 4, 16 bytes go out and BufStart becomes 104.
        Pos = BufStart;
        TDosStream::Write(Buffer.data(), BufLen);
    }
    Dirty = false;
    BufStart += static_cast<std::int64_t>(BufPtr);
    BufPtr = 0;
    BufLen = 0;
}

void TBufStream::Read(void* buf, std::size_t count) {
    auto* dst = static_cast<std::uint8_t*>(buf);
    if (Status != stOk) {
        std::memset(dst, 0, count);
        return;
    }
    while (count > 0) {
        if (BufPtr < BufLen) {
            std::size_t n = std::min(count, BufLen - BufPtr);
            std::memcpy(dst, Buffer.data() + BufPtr, n);
            BufPtr += n;
            dst += n;
            count -= n;
            continue;
        }
        FlushBuffer();
        if (Status != stOk) break;
        Pos = BufStart;
        if (count >= Buffer.size()) {
            // A large block goes straight to the caller instead of through the buffer.
            std::size_t got = RawRead(dst, count);
            BufStart += static_cast<std::int64_t>(got);
            dst += got;
            count -= got;
            // A short read ends in the error path below, which zeroes the rest of the caller's
            // block.
            if (count > 0) break;
            return;
        }
        BufLen = RawRead(Buffer.data(), Buffer.size());
        if (BufLen == 0) break;
    }
    if (count > 0) {
        std::memset(dst, 0, count);
        Error(stReadError, 0);
    }
}

void TBufStream::Write(const void* buf, std::size_t count) {
    const auto* src = static_cast<const std::uint8_t*>(buf);
    while (count > 0 && Status == stOk) {
        if (BufPtr == Buffer.size()) FlushBuffer();
        std::size_t n = std::min(count, Buffer.size() - BufPtr);
        std::memcpy(Buffer.data() + BufPtr, src, n);
        BufPtr += n;
        // Overwriting after a seek back must not shorten the valid part.
        BufLen = std::max(BufLen, BufPtr);
        Dirty = true;
        src += n;
        count -= n;
    }
}

std::int64_t TBufStream::GetPos() {
    return Status == stOk ? BufStart + static_cast<std::int64_t>(BufPtr) : -1;
}

std::int64_t TBufStream::GetSize() {
    std::int64_t size = TDosStream::GetSize();
    if (Status != stOk) return -1;
    // Bytes still in the buffer may reach past the end of the file.
    return std::max(size, BufStart + static_cast<std::int64_t>(BufLen));
}

void TBufStream::Seek(std::int64_t pos) {
    if (Status != stOk) return;
    if (pos < 0) {
        Error(stError, 0);
        return;
    }
    // The end itself is included, so appending continues in the same buffer.
    if (pos >= BufStart && pos <= BufStart + static_cast<std::int64_t>(BufLen)) {
        BufPtr = static_cast<std::size_t>(pos - BufStart);
        return;
    }
    FlushBuffer();
    BufStart = pos;
}

void TBufStream::Flush() {
    FlushBuffer();
    TDosStream::Flush();
}

void TBufStream::SetWindow(std::int64_t base, std::int64_t size) {
    // Pending bytes belong to the old window and must be written before the base changes.
    FlushBuffer();
    TDosStream::SetWindow(base, size);
    BufStart = 0;
    BufPtr = 0;
    BufLen = 0;
}
