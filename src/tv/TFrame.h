#pragma once
/// The frame of a window: border, title, close icon [■], zoom icon [↑] and the resize corner.
/// It lies behind the window's other subviews and draws the lines around its ofFramed ones.

#include "tv/TView.h"

class TFrame : public TView {
public:
    static constexpr std::uint16_t StreamTypeId = 2;

    explicit TFrame(const TRect& bounds);
    explicit TFrame(TStream& s);
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TFrame(s); }

    void Draw() override;
    TPalette& GetPalette() const override;
    /// Close icon (cmClose), zoom icon or double click on the top line (cmZoom), dragging the
    /// top line (move) and the bottom-right corner (resize).
    void HandleEvent(TEvent& event) override;
    void SetState(std::uint16_t aState, bool enable) override;

private:
    void DragWindow(TEvent& event, std::uint8_t mode);
    /// Tracks the mouse over an icon until release; true when released on it.
    bool TrackIcon(TEvent& event, int from, int to);
};
