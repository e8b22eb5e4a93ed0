#pragma once
/// The cells of the text screen, and the least screen the interface needs.

#include "terminal/Cell.h"

#include <cstddef>
#include <string>
#include <vector>

namespace term {

class ScreenBuffer {
public:
    ScreenBuffer(int width, int height);
    void Resize(int width, int height);
    [[nodiscard]] int Width() const { return W; }
    [[nodiscard]] int Height() const { return H; }
    Cell& At(int x, int y) { return Cells[static_cast<size_t>(y * W + x)]; }
    [[nodiscard]] const Cell& At(int x, int y) const {
        return Cells[static_cast<size_t>(y * W + x)];
    }
    /// The characters of one row as code page 866 bytes (tests compare rows as strings).
    [[nodiscard]] std::string RowText(int y) const;
    void Clear(Cell fill = {});

private:
    int W, H;
    std::vector<Cell> Cells;
};

/// The interface needs at least this much screen; a smaller terminal gets TooSmallMessage.
inline constexpr int MinScreenWidth = 80;
inline constexpr int MinScreenHeight = 25;
[[nodiscard]] inline bool ScreenTooSmall(const ScreenBuffer& screen) {
    return screen.Width() < MinScreenWidth || screen.Height() < MinScreenHeight;
}
/// A plain line saying how big the terminal is and how big it must be.
[[nodiscard]] std::string TooSmallMessage(int width, int height);

} // namespace term
