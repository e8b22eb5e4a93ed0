#pragma once
/// A push button: a command sent when pressed by mouse, hot key, Space, or Enter when default.

#include "tv/TStream.h"
#include "tv/TView.h"

#include <cstdint>
#include <string>

// Button flags.
inline constexpr std::uint8_t bfNormal = 0x00;
inline constexpr std::uint8_t bfDefault = 0x01;
inline constexpr std::uint8_t bfLeftJust = 0x02;
/// The button broadcasts its command to its owner instead of sending a command event.
inline constexpr std::uint8_t bfBroadcast = 0x04;
/// The button grabs the default while focused.
inline constexpr std::uint8_t bfGrabFocus = 0x08;

class TButton : public TView {
public:
    TButton(const TRect& bounds, const std::string& title, std::uint16_t command,
            std::uint8_t flags);
    explicit TButton(TStream& s);

    void Draw() override;
    /// Draws the button up or pressed down (shifted right, without its shadow).
    void DrawState(bool down);
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    /// Shows the button as the default one, or gives the default back to the flagged button.
    void MakeDefault(bool enable);
    /// Sends the command (or broadcasts it) as if the user had pressed the button.
    virtual void Press();
    void SetState(std::uint16_t aState, bool enable) override;

    static constexpr std::uint16_t StreamTypeId = 12;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TButton(s); }

    std::string Title;
    std::uint16_t Command = 0;
    std::uint8_t Flags = 0;
    bool AmDefault = false;
};
