#pragma once
/// One line of screen cells that a view fills and then writes with WriteLine or WriteBuf.

#include "tv/ViewConstants.h"

#include "terminal/Cell.h"

#include <array>
#include <cstdint>
#include <string>

/// The width of a text on the screen without its ~ hot-key marks.
[[nodiscard]] int CStrLen(const std::string& text);

class TDrawBuffer {
public:
    /// Puts count copies of c at indent; attr 0 keeps the attributes already there.
    void MoveChar(int indent, char c, std::uint8_t attr, int count);
    /// Copies the text at indent; attr 0 keeps the attributes already there.
    void MoveStr(int indent, const std::string& str, std::uint8_t attr);
    /// As MoveStr, at most maxWidth characters of the text starting at strOffset.
    void MoveStr(int indent, const std::string& str, std::uint8_t attr, int maxWidth,
                 int strOffset = 0);
    /// Copies a text with ~ marks: the low byte of attrs for normal text, the high byte for
    /// the characters between ~ marks.
    void MoveCStr(int indent, const std::string& str, std::uint16_t attrs);
    /// Copies count characters of a raw buffer; attr 0 keeps the attributes already there.
    void MoveBuf(int indent, const void* source, std::uint8_t attr, int count);
    void PutAttribute(int indent, std::uint8_t attr);
    void PutChar(int indent, char c);

    [[nodiscard]] const term::Cell& At(int indent) const {
        return Data[static_cast<std::size_t>(indent)];
    }
    term::Cell& At(int indent) { return Data[static_cast<std::size_t>(indent)]; }
    /// The characters of the first count cells (tests).
    [[nodiscard]] std::string Text(int count) const;

private:
    std::array<term::Cell, MaxViewWidth> Data{};
};
