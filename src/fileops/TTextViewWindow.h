#pragma once
/// The window of a text viewer, used for files viewed as text, decoded copies, the manual and
/// the operation log.

#include "tv/TWindow.h"

#include <string>

class TTextDecoder;
class TTextViewer;

class TTextViewWindow : public TWindow {
public:
    /// The size every caller opens the window with, centred on the desktop.
    static constexpr TRect DefaultBounds{0, 0, 72, 15};

    /// A title starting with "*" is the whole title (without the "*"); any other is appended
    /// to the file name.
    /// A decoder, when given, shows the file through it where it applies.
    TTextViewWindow(const TRect& bounds, const std::string& fileName, const std::string& title,
                    TTextDecoder* decoder = nullptr);

    [[nodiscard]] TTextViewer* Viewer() const { return TextViewer; }

private:
    TTextViewer* TextViewer = nullptr;
};

/// Opens a text viewer window on the file, centred on the desktop; a file that cannot be opened
/// leaves no window (after its error box). Returns the window inserted, or null.
TTextViewWindow* OpenTextViewWindow(const std::string& fileName, const std::string& title,
                                    TTextDecoder* decoder = nullptr);
/// The file window's "view as text": the window is titled with the path; a decoder that applies
/// to the file shows it decoded.
void ViewTextFile(const std::string& path, TTextDecoder* decoder = nullptr);
