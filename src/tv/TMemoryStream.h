#pragma once
/// A stream over a growable block of memory.

#include "tv/TStream.h"

#include <cstdint>
#include <vector>

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    /// A stream positioned at the start of a copy of the bytes.
    explicit TMemoryStream(std::vector<std::uint8_t> bytes);

    void Read(void* buf, std::size_t count) override;
    void Write(const void* buf, std::size_t count) override;
    std::int64_t GetPos() override { return Pos; }
    std::int64_t GetSize() override { return static_cast<std::int64_t>(Data.size()); }
    void Seek(std::int64_t pos) override;
    /// Cuts the data at the current position.
    void Truncate() override;

    [[nodiscard]] const std::vector<std::uint8_t>& Bytes() const { return Data; }

private:
    std::vector<std::uint8_t> Data;
    std::int64_t Pos = 0;
};
