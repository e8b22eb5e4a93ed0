#pragma once
/// A palette: a string of colour bytes, indexed from 1. Index i of a view's palette names entry
/// i of its owner's palette; the application's palette holds the screen attributes.

#include <cstdint>
#include <string>
#include <string_view>

class TPalette {
public:
    TPalette() = default;
    explicit TPalette(std::string_view bytes) : Data(bytes) {}
    TPalette(const char* bytes, std::size_t length) : Data(bytes, length) {}

    [[nodiscard]] int Size() const { return static_cast<int>(Data.size()); }
    /// Entry index (1-based); 0 when out of range.
    [[nodiscard]] std::uint8_t operator[](int index) const {
        return index >= 1 && index <= Size() ? static_cast<std::uint8_t>(Data[index - 1]) : 0;
    }
    void Set(int index, std::uint8_t value) {
        if (index >= 1 && index <= Size()) Data[index - 1] = static_cast<char>(value);
    }
    [[nodiscard]] const std::string& Bytes() const { return Data; }

private:
    std::string Data;
};
