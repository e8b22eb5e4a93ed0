#pragma once
/// A DOS file stream that reads and writes through a buffer.

#include "tv/TDosStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class TBufStream : public TDosStream {
public:
    TBufStream(const std::string& fileName, std::uint16_t mode, std::size_t bufSize = 4096);
    /// Writes what the buffer still holds.
    ~TBufStream() override;

    void Read(void* buf, std::size_t count) override;
    void Write(const void* buf, std::size_t count) override;
    std::int64_t GetPos() override;
    std::int64_t GetSize() override;
    void Seek(std::int64_t pos) override;
    /// Writes the buffer out and commits the file.
    void Flush() override;
    void SetWindow(std::int64_t base, std::int64_t size) override;

private:
    /// Writes pending bytes and forgets the buffer's content.
    void FlushBuffer();

    std::vector<std::uint8_t> Buffer;
    std::int64_t BufStart = 0; ///< stream position of Buffer[0]
    std::size_t BufLen = 0;    ///< valid bytes in the buffer
    std::size_t BufPtr = 0;    ///< current position inside the buffer
    bool Dirty = false;        ///< the buffer holds bytes not yet written
};
