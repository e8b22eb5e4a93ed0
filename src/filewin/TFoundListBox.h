#pragma once
/// The list of a search window's hits, each a full path. Enter, like Space and a double click,
/// chooses the focused hit: the window then shows where it is.

#include "tv/TListBox.h"

#include <string>
#include <vector>

class TFoundListBox : public TListBox {
public:
    TFoundListBox(const TRect& bounds, TScrollBar* scrollBar);
    /// Empty for an index at or beyond the number of hits.
    std::string GetText(int item, int maxLen) override;
    /// Enter selects the focused hit rather than pressing the window's default button.
    void HandleEvent(TEvent& event) override;
    /// The line at index is a hit's path, not a note about the search.
    void MarkHit(int index);
    [[nodiscard]] bool IsHit(int index) const;

private:
    std::vector<bool> Hits;
};
