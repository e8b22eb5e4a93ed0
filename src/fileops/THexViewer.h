#pragma once
/// The bytes of the start of a file (at most 65,534 of them), sixteen to a row, in hexadecimal
/// beside the characters they stand for. Scrolls only vertically.

#include "tv/TScroller.h"

#include <cstdint>
#include <string>

class THexViewer : public TScroller {
public:
    THexViewer(const TRect& bounds, TScrollBar* aVScrollBar, const std::string& path);
    ~THexViewer() override;

    void Draw() override;

    std::uint8_t* Buffer = nullptr; ///< owned, taken from the heap budget
    std::uint16_t BufSize = 0;
    std::uint16_t LineCount = 0;

private:
    /// Reads the file; the message to show, or empty.
    std::string ReadFile(const std::string& path);
};
