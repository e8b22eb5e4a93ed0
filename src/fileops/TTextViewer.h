#pragma once
/// A read-only view of a text file's lines, scrolled by two scroll bars. The whole file is read
/// when the viewer is built; bytes are shown exactly as stored, or through a decoder that
/// applies to the file.

#include "tv/TScroller.h"

#include <memory>
#include <string>

class TTextDecoder;
class TTextLines;

class TTextViewer : public TScroller {
public:
    /// The longest file name kept.
    static constexpr std::size_t MaxFileName = 255;

    /// A decoder, when given, decides whether the file is shown through it; it serves the
    /// reading only.
    TTextViewer(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar,
                const std::string& fileName, TTextDecoder* decoder = nullptr);
    ~TTextViewer() override;

    /// Reads the file into Lines and sets the limits; tells the user when it cannot be read.
    void LoadFile(const std::string& fileName, TTextDecoder* decoder = nullptr);

    void Draw() override;
    /// Applies the limits again once the viewer is exposed, so the scroll bars get their ranges.
    void SetState(std::uint16_t aState, bool enable) override;
    /// Whether the file could be opened, whatever the command.
    bool Valid(std::uint16_t command) override;

    std::string FileName;
    std::unique_ptr<TTextLines> Lines;
    bool Opened = false;
    /// The file is shown through the decoder.
    bool Decoded = false;
};
