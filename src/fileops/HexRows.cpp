#include "fileops/HexRows.h"

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";
constexpr char VerticalLine = '\xB3';
// Columns counted from 0: the offset, the first hexadecimal pair, the line, the characters.
constexpr int HexColumn = 6;
constexpr int LineColumn = 54;
constexpr int CharColumn = 55;

} // namespace

std::uint16_t HexLineCount(std::size_t bufSize) {
    return static_cast<std::uint16_t>(bufSize / 16 + (bufSize % 16 != 0 ? 1 : 0));
}

std::string HexRowText(const std::uint8_t* buffer, std::size_t bufSize, int row) {
    std::string text(HexRowWidth, ' ');
    text[LineColumn] = VerticalLine;
    if (row < 0 || row >= HexLineCount(bufSize)) return text;

    // The offset is a 16-bit number, as the four digits show.
    const auto offset = static_cast<std::uint16_t>(row * 16);
    for (int digit = 0; digit < 4; ++digit) {
        text[static_cast<std::size_t>(digit)] = HexDigits[(offset >> (12 - 4 * digit)) & 0x0F];
    }
    text[4] = ':';
    const std::size_t start = static_cast<std::size_t>(row) * 16;
    for (std::size_t j = 0; j < 16 && start + j < bufSize; ++j) {
        const std::uint8_t byte = buffer[start + j];
        const std::size_t column = HexColumn + 3 * j;
        text[column] = HexDigits[byte >> 4];
        text[column + 1] = HexDigits[byte & 0x0F];
        text[CharColumn + j] = static_cast<char>(byte);
    }
    return text;
}
