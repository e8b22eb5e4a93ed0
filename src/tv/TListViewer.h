#pragma once
/// A list of Range items in NumCols columns, one focused; the derived class gives the texts.
/// Space and a double click select an item: SelectItem broadcasts cmListItemSelected to the owner.

#include "tv/TView.h"

#include <string>

class TScrollBar;

class TListViewer : public TView {
public:
    static constexpr std::uint16_t StreamTypeId = 5;

    TListViewer(const TRect& bounds, std::uint16_t aNumCols, TScrollBar* aHScrollBar,
                TScrollBar* aVScrollBar);
    explicit TListViewer(TStream& s);
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    /// View fields, the two scroll bars as peers, NumCols, TopItem, Focused, Range.
    void Store(TStream& s) const override;
    static TStreamable* Build(TStream& s) { return new TListViewer(s); }

    void ChangeBounds(const TRect& bounds) override;
    void Draw() override;
    /// Moves the focus (and the top item so the focused item shows) and redraws.
    virtual void FocusItem(int item);
    /// FocusItem within the range.
    void FocusItemNum(int item);
    TPalette& GetPalette() const override;
    /// The text of an item, at most maxLen characters.
    [[nodiscard]] virtual std::string GetText(int item, int maxLen);
    [[nodiscard]] virtual bool IsSelected(int item);
    /// Arrows, PgUp, PgDn, Home, End, Ctrl+PgUp, Ctrl+PgDn, Space, mouse clicks and scrolling.
    void HandleEvent(TEvent& event) override;
    virtual void SelectItem(int item);
    void SetRange(int aRange);
    void SetState(std::uint16_t aState, bool enable) override;

    TScrollBar* HScrollBar = nullptr;
    TScrollBar* VScrollBar = nullptr;
    std::int16_t NumCols = 1;
    int TopItem = 0;
    int Focused = 0;
    int Range = 0;
};
