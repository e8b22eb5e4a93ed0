#pragma once
/// A gray window for controls: Esc gives cmCancel, Enter presses the default button (cmDefault
/// broadcast), and cmOK, cmCancel, cmYes and cmNo end it when it runs modally.

#include "tv/TWindow.h"

class TDialog : public TWindow {
public:
    static constexpr std::uint16_t StreamTypeId = 10;

    TDialog(const TRect& bounds, const std::string& title);
    explicit TDialog(TStream& s);
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TDialog(s); }

    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    bool Valid(std::uint16_t command) override;
};
