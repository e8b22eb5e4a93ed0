#pragma once
/// The time of day at the right end of the menu bar line, renewed from the idle routine.

#include "tv/TView.h"

#include <array>
#include <cstdint>
#include <string>

/// The number in decimal, with a "0" in front of a single digit.
[[nodiscard]] std::string TwoDigits(int value);

class TTimeView : public TView {
public:
    /// The longest TimeText kept.
    static constexpr std::size_t MaxTimeText = 10;

    explicit TTimeView(const TRect& bounds);

    /// The last nine columns of the top line of an application of that extent.
    [[nodiscard]] static TRect DefaultBounds(const TRect& appExtent);

    void Draw() override;
    /// "hh:mm:ss".
    [[nodiscard]] virtual std::string FormatTime(int hour, int minute, int second);
    /// Renews the text and redraws once at least Interval seconds have passed.
    virtual void Update();

    std::uint8_t Interval = 1;
    /// Year, month, day, hour, minute, second of the last renewal; only the time is written.
    std::array<std::uint16_t, 6> LastShown{};
    std::string TimeText;
};
