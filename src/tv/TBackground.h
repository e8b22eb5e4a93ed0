/*
 * Declares a streamable view whose only state of its own is the pattern character.
 */
#pragma once
/// The desktop's background: one pattern character over the whole view.

#include "tv/TView.h"

class TBackground : public TView {
public:
    static constexpr std::uint16_t StreamTypeId = 30;

    TBackground(const TRect& bounds, char aPattern);
    explicit TBackground(TStream& s);
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    void Store(TStream& s) const override;
    // The new object belongs to the caller.
    static TStreamable* Build(TStream& s) { return new TBackground(s); }

    void Draw() override;
    TPalette& GetPalette() const override;

    // Draw reads it each time, so a change shows at the next drawing.
    char Pattern;
};
