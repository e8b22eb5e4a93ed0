#pragma once
/// A stream over a DOS file.

#include "dos/Dos.h"
#include "tv/TStream.h"

#include <cstdint>
#include <string>

/// Open modes of file streams.
inline constexpr std::uint16_t stCreate = 0x3C00;    ///< create or truncate, read and write
inline constexpr std::uint16_t stOpenRead = 0x3D00;  ///< existing file, read only
inline constexpr std::uint16_t stOpenWrite = 0x3D01; ///< existing file, write only
inline constexpr std::uint16_t stOpen = 0x3D02;      ///< existing file, read and write

class TDosStream : public TStream {
public:
    /// Opens a DOS path. When the file cannot be opened, Status is stInitError and ErrorInfo
    /// the DOS error code (set directly: no Error call happens from a constructor).
    TDosStream(const std::string& fileName, std::uint16_t mode);
    ~TDosStream() override;

    void Read(void* buf, std::size_t count) override;
    void Write(const void* buf, std::size_t count) override;
    std::int64_t GetPos() override;
    std::int64_t GetSize() override;
    void Seek(std::int64_t pos) override;
    void Flush() override;

    /// Narrows the stream to `size` bytes starting at file offset `base`: positions, sizes and
    /// reads are then relative to that part of the file. Used to read what is appended to a file.
    virtual void SetWindow(std::int64_t base, std::int64_t size);
    [[nodiscard]] std::int64_t WindowBase() const { return Base; }

protected:
    /// Reads at most count bytes at the current position, without any error handling.
    std::size_t RawRead(void* buf, std::size_t count);

    dos::File Handle;
    std::int64_t Base = 0;
    std::int64_t Limit = -1; ///< size of the window, -1 for the whole file
    std::int64_t Pos = 0;    ///< relative to Base
};
