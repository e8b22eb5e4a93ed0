#pragma once
/// A view that shows a part of a larger virtual area, moved by two scroll bars.

#include "tv/TView.h"

class TScrollBar;

class TScroller : public TView {
public:
    static constexpr std::uint16_t StreamTypeId = 4;

    TScroller(const TRect& bounds, TScrollBar* aHScrollBar, TScrollBar* aVScrollBar);
    explicit TScroller(TStream& s);
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    /// View fields, the two scroll bars as peers, Delta, Limit.
    void Store(TStream& s) const override;
    static TStreamable* Build(TStream& s) { return new TScroller(s); }

    void ChangeBounds(const TRect& bounds) override;
    TPalette& GetPalette() const override;
    /// Follows cmScrollBarChanged of its scroll bars.
    void HandleEvent(TEvent& event) override;
    /// Takes the offset from the scroll bars and redraws when it changed.
    virtual void ScrollDraw();
    void ScrollTo(int x, int y);
    /// The size of the virtual area; sets the scroll bars' ranges and steps.
    void SetLimit(int x, int y);
    /// Shows the scroll bars while the scroller is selected (and its owner active).
    void SetState(std::uint16_t aState, bool enable) override;

    TPoint Delta;
    TPoint Limit;
    TScrollBar* HScrollBar = nullptr;
    TScrollBar* VScrollBar = nullptr;

protected:
    void CheckDraw();
    int DrawLock = 0;
    bool DrawFlag = false;

private:
    void ShowSBar(TScrollBar* bar);
};
