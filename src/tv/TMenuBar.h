#pragma once
/// The one-line menu across the top of the screen.

#include "tv/TMenuView.h"

class TMenuBar : public TMenuView {
public:
    static constexpr std::uint16_t StreamTypeId = 40;

    /// Takes the menu.
    TMenuBar(const TRect& bounds, TMenu* menu);
    explicit TMenuBar(TStream& s);

    void Draw() override;
    TRect GetItemRect(TMenuItem* item) override;

    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TMenuBar(s); }
};
