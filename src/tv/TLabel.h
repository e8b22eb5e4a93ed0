#pragma once
/// The caption of a control: its hot key or a click focuses the linked view, and it is shown
/// highlighted while that view is focused.

#include "tv/TStaticText.h"

class TLabel : public TStaticText {
public:
    TLabel(const TRect& bounds, const std::string& text, TView* link);
    explicit TLabel(TStream& s);

    void Draw() override;
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;

    static constexpr std::uint16_t StreamTypeId = 18;
    /// The link is stored as its index in the owner; the owner resolves it after loading.
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TLabel(s); }

    TView* Link = nullptr; ///< not owned; may be null
    bool Light = false;
};
