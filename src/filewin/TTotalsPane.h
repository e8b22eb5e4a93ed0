#pragma once
/// The line under a file list with the count and byte total of all its files.

#include "tv/TView.h"

#include <cstdint>
#include <string>

class TTotalsPane : public TView {
public:
    explicit TTotalsPane(const TRect& bounds);

    void Draw() override;
    /// cmFileTotals from the window's file list.
    void HandleEvent(TEvent& event) override;
    [[nodiscard]] virtual std::string LineText() const;

    std::int32_t AllBytes = 0;
    std::int32_t AllCount = 0;
};
