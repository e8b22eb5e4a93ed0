#pragma once
/// The popup window of a history icon.

#include "tv/TWindow.h"

#include <cstdint>
#include <string>

class THistoryViewer;

class THistoryWindow : public TWindow {
public:
    THistoryWindow(const TRect& bounds, std::uint16_t historyId);

    TPalette& GetPalette() const override;
    /// The focused entry's text, empty when the list is empty.
    [[nodiscard]] virtual std::string GetSelection();
    virtual void InitViewer(std::uint16_t historyId);

    THistoryViewer* Viewer = nullptr; ///< owned by the window as a subview
};
