#pragma once
/// A framed, numbered, movable window.

#include "tv/TGroup.h"

#include <string>

class TFrame;
class TScrollBar;

class TWindow : public TGroup {
public:
    static constexpr std::uint16_t StreamTypeId = 7;
    /// The smallest size a window can be resized to.
    static constexpr TPoint MinWinSize{16, 6};

    TWindow(const TRect& bounds, const std::string& title, std::int16_t number);
    explicit TWindow(TStream& s);
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    /// Group fields, then Flags, ZoomRect, Number, Palette, the frame as a subview index, Title.
    void Store(TStream& s) const override;
    static TStreamable* Build(TStream& s) { return new TWindow(s); }

    /// Closes and deletes the window when Valid(cmClose); a modal window gets cmCancel instead.
    /// The object is gone afterwards.
    virtual void Close();
    TPalette& GetPalette() const override;
    /// The title for a frame of maxSize columns; the frame cuts it to fit.
    [[nodiscard]] virtual std::string GetTitle(int maxSize);
    /// cmClose, cmZoom, cmResize (keyboard move and resize), Tab and Shift+Tab between the
    /// subviews, cmSelectWindowNum.
    void HandleEvent(TEvent& event) override;
    /// The frame of a new window; the constructor inserts it.
    static TFrame* InitFrame(TRect bounds);
    /// Selecting a window activates it and enables the window commands it supports.
    void SetState(std::uint16_t aState, bool enable) override;
    void SizeLimits(TPoint& min, TPoint& max) override;
    /// A scroll bar along the right (sbVertical) or bottom (sbHorizontal) frame line.
    TScrollBar* StandardScrollBar(std::uint16_t aOptions);
    /// Fills the owner, or returns to the size before.
    virtual void Zoom();

    std::uint8_t Flags = wfMove | wfGrow | wfClose | wfZoom;
    TRect ZoomRect;
    std::int16_t Number = wnNoNumber;
    std::int16_t Palette = wpBlueWindow;
    TFrame* Frame = nullptr;
    std::string Title;
};
