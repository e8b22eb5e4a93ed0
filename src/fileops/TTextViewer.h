#pragma once
/// A read-only view of a text file's lines, scrolled by two scroll bars. The whole file is read
/// when the viewer is built; bytes are shown exactly as stored.

#include "tv/TScroller.h"

#include <memory>
#include <string>

class TTextLines;

/// How the bytes of a file become the code page 866 text on the screen: as stored (every
/// file the user views), or decoded from UTF-8 (the operation log, which is written in UTF-8).
enum class TextBytes { AsStored, Utf8 };

class TTextViewer : public TScroller {
public:
    /// The longest file name kept.
    static constexpr std::size_t MaxFileName = 255;

    TTextViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                const std::string& fileName, TextBytes bytes = TextBytes::AsStored);
    ~TTextViewer() override;

    /// Reads the file into Lines and sets the limits; tells the user when it cannot be read.
    void LoadFile(const std::string& fileName);

    void Draw() override;
    /// Applies the limits again once the viewer is exposed, so the scroll bars get their ranges.
    void SetState(std::uint16_t aState, bool enable) override;
    /// Whether the file could be opened, whatever the command.
    bool Valid(std::uint16_t command) override;

    std::string FileName;
    std::unique_ptr<TTextLines> Lines;
    bool Opened = false;
    TextBytes Bytes = TextBytes::AsStored;
};
