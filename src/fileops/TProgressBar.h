#pragma once
/// A bar of shade cells filled in proportion to Value of Total; it follows cmProgressAdd.

#include "tv/TView.h"

#include <cstdint>

class TProgressBar : public TView {
public:
    TProgressBar(const TRect& bounds, std::int32_t aTotal);

    /// Filled cells of a bar of that width: the whole per cent of Value in Total (0 when
    /// Total is 0), as a share of the width, never more than the width nor less than 0.
    [[nodiscard]] static int FilledCells(int width, std::int32_t value, std::int32_t total);

    void Draw() override;
    /// Adds the amount of a cmProgressAdd broadcast; the event is left for others.
    void HandleEvent(TEvent& event) override;
    virtual void SetValue(std::int32_t amount);
    void AddValue(std::int32_t amount);

    std::int32_t Total = 0;
    std::int32_t Value = 0;
};
