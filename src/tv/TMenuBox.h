#pragma once
/// A framed drop-down box with a shadow, listing one menu.

#include "tv/TMenuView.h"

class TMenuBox : public TMenuView {
public:
    static constexpr std::uint16_t StreamTypeId = 41;

    /// Sizes itself to the menu from the top-left corner of bounds, moving left or up where
    /// bounds is too small. Does not take the menu.
    TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parentMenu);
    explicit TMenuBox(TStream& s);

    void Draw() override;
    TRect GetItemRect(TMenuItem* item) override;
    /// The bounds a box for menu takes inside bounds.
    [[nodiscard]] static TRect BoxRect(const TRect& bounds, const TMenu* menu);

    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TMenuBox(s); }
};
