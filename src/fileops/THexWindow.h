#pragma once
/// The cyan window of the hex viewer.

#include "tv/TWindow.h"

#include <string>

class THexViewer;

class THexWindow : public TWindow {
public:
    /// Wide enough for the border and a whole row of 71 characters, so that the sixteenth
    /// character of a row does not sit under the scroll bar.
    static constexpr int MaxWidth = 73;
    static constexpr TRect DefaultBounds{0, 0, MaxWidth, 15};
    static constexpr std::size_t MaxTitle = 79;

    THexWindow(const TRect& bounds, const std::string& path);

    /// The cyan window palette, whatever Palette says.
    TPalette& GetPalette() const override;
    void SizeLimits(TPoint& min, TPoint& max) override;

    THexViewer* Viewer = nullptr; ///< a subview: the window owns it
};

/// The file window's "view as hex": the window is inserted in every case, empty when nothing
/// could be read.
void ViewHexFile(const std::string& path);
