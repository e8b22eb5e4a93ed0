/*
 * Fills a row of screen cells and clips at both ends. The writing methods bring the index into 0
 * to MaxViewWidth - 1 before they call At, which indexes the array unchecked. A negative indent is
 * allowed and drops the characters that fall left of cell 0, so a text can start outside the row.
 */
#include "tv/TDrawBuffer.h"

#include <algorithm>

int CStrLen(const std::string& text) {
    // "~F~iles" has 7 characters and 2 marks, so it takes 5 cells.
    return static_cast<int>(text.size() -
                            static_cast<std::size_t>(std::count(text.begin(), text.end(), '~')));
}

void TDrawBuffer::MoveChar(int indent, char c, std::uint8_t attr, int count) {
    for (int i = std::max(indent, 0); i < indent + count && i < MaxViewWidth; ++i) {
        term::Cell& cell = At(i);
        // A c of 0 keeps the characters, so a call can recolour a stretch alone.
        if (c != 0) cell.Ch = static_cast<std::uint8_t>(c);
        if (attr != 0) cell.Attr = attr;
    }
}

void TDrawBuffer::MoveStr(int indent, const std::string& str, std::uint8_t attr) {
    MoveStr(indent, str, attr, MaxViewWidth, 0);
}

void TDrawBuffer::MoveStr(int indent, const std::string& str, std::uint8_t attr, int maxWidth,
                          int strOffset) {
    const int n = static_cast<int>(str.size());
    for (int k = std::max(strOffset, 0), i = indent; k < n && k - strOffset < maxWidth; ++k, ++i) {
        // Hidden characters still use up maxWidth: with indent -2 and maxWidth 4, "abcdef" shows
        // only c and d, in cells 0 and 1.
        if (i < 0) continue;
        if (i >= MaxViewWidth) break;
        term::Cell& cell = At(i);
        cell.Ch = static_cast<std::uint8_t>(str[static_cast<std::size_t>(k)]);
        if (attr != 0) cell.Attr = attr;
    }
}

void TDrawBuffer::MoveCStr(int indent, const std::string& str, std::uint16_t attrs) {
    bool high = false;
    int i = indent;
    for (char c : str) {
        if (c == '~') {
            // A mark switches the colour and takes no cell: "~O~pen" with attrs 0x2F1E draws O in
            // 0x2F and pen in 0x1E.
            high = !high;
            continue;
        }
        if (i >= MaxViewWidth) break;
        if (i >= 0) {
            term::Cell& cell = At(i);
            cell.Ch = static_cast<std::uint8_t>(c);
            const std::uint8_t a = static_cast<std::uint8_t>(high ? attrs >> 8 : attrs & 0xFF);
            if (a != 0) cell.Attr = a;
        }
        ++i;
    }
}

void TDrawBuffer::MoveBuf(int indent, const void* source, std::uint8_t attr, int count) {
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    for (int k = 0; k < count; ++k) {
        const int i = indent + k;
        if (i < 0) continue;
        if (i >= MaxViewWidth) break;
        term::Cell& cell = At(i);
        cell.Ch = bytes[k];
        if (attr != 0) cell.Attr = attr;
    }
}

void TDrawBuffer::PutAttribute(int indent, std::uint8_t attr) {
    if (indent >= 0 && indent < MaxViewWidth) At(indent).Attr = attr;
}

void TDrawBuffer::PutChar(int indent, char c) {
    if (indent >= 0 && indent < MaxViewWidth) At(indent).Ch = static_cast<std::uint8_t>(c);
}

std::string TDrawBuffer::Text(int count) const {
    std::string s;
    for (int i = 0; i < count && i < MaxViewWidth; ++i)
        s += static_cast<char>(At(i).Ch);
    return s;
}
