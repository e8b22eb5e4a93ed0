#pragma once
/// The list inside a history popup: the entries of one history id, newest at the top.

#include "tv/TListViewer.h"

#include <cstdint>

class THistoryViewer : public TListViewer {
public:
    THistoryViewer(const TRect& bounds, TScrollBar* hScrollBar, TScrollBar* vScrollBar,
                   std::uint16_t historyId);

    TPalette& GetPalette() const override;
    std::string GetText(int item, int maxLen) override;
    /// Enter or a double click ends the popup with cmOK, Esc with cmCancel.
    void HandleEvent(TEvent& event) override;
    /// The widest entry, for the horizontal scroll bar.
    [[nodiscard]] int HistoryWidth() const;

    std::uint16_t HistoryId = 0;
};
