/*
 * Keeps the text screen as one row-major vector, cell (x, y) at index y * W + x. The constructor
 * and Resize clamp negative sizes to 0 and keep the vector at W * H cells, which At relies on
 * because it checks no bounds.
 */
#include "terminal/ScreenBuffer.h"

#include <algorithm>

namespace term {

ScreenBuffer::ScreenBuffer(int width, int height)
    : W(std::max(width, 0)), H(std::max(height, 0)), Cells(static_cast<size_t>(W * H)) {}

void ScreenBuffer::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == W && height == H) return;
    // Keep what overlaps, so a view that is not redrawn at once does not show rubbish.
    std::vector<Cell> fresh(static_cast<size_t>(width * height));
    for (int y = 0; y < std::min(H, height); ++y)
        for (int x = 0; x < std::min(W, width); ++x)
            fresh[static_cast<size_t>(y * width + x)] = Cells[static_cast<size_t>(y * W + x)];
    // The copy above reads the old cells with the old W as row stride, so W and H change only
    // after it.
    Cells = std::move(fresh);
    W = width;
    H = height;
}

std::string ScreenBuffer::RowText(int y) const {
    std::string row;
    // A row off the screen gives an empty string instead of an index outside the vector.
    if (y < 0 || y >= H) return row;
    row.reserve(static_cast<size_t>(W));
    for (int x = 0; x < W; ++x)
        row.push_back(static_cast<char>(At(x, y).Ch));
    return row;
}

void ScreenBuffer::Clear(Cell fill) {
    std::fill(Cells.begin(), Cells.end(), fill);
}

} // namespace term

namespace term {

std::string TooSmallMessage(int width, int height) {
    return "The terminal is " + std::to_string(width) + " x " + std::to_string(height) +
           "; RUX needs at least " + std::to_string(MinScreenWidth) + " x " +
           std::to_string(MinScreenHeight) + ". Please enlarge the window.";
}

} // namespace term
