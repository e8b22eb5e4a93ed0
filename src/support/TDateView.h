#pragma once
/// Today's date at the right end of the status line, redrawn when the day changes.

#include "tv/TView.h"

#include <cstdint>
#include <string>

class TDateView : public TView {
public:
    explicit TDateView(const TRect& bounds);

    /// Ten columns of the bottom line ending one column before the right edge: one more than
    /// nine so that a date such as 21-12-2026 is shown whole.
    [[nodiscard]] static TRect DefaultBounds(const TRect& appExtent);

    /// (year x 12 + month) x 31 + day.
    [[nodiscard]] static std::int32_t DayNumber(std::uint16_t year, std::uint16_t month,
                                                std::uint16_t day);
    /// "d-m-yyyy" without leading zeros.
    [[nodiscard]] static std::string DateText(std::uint16_t year, std::uint16_t month,
                                              std::uint16_t day);

    void Draw() override;
    /// Redraws when the date differs from the one last drawn.
    void Update();

    std::int32_t DayStamp = 0;
};
