#pragma once
/// A horizontal or vertical scroll bar. Changes are announced to the owner with the
/// cmScrollBarChanged broadcast (info: the scroll bar); a click with cmScrollBarClicked.

#include "tv/TView.h"

#include <array>

// Parts of a scroll bar (ScrollStep).
inline constexpr int sbLeftArrow = 0;
inline constexpr int sbRightArrow = 1;
inline constexpr int sbPageLeft = 2;
inline constexpr int sbPageRight = 3;
inline constexpr int sbUpArrow = 4;
inline constexpr int sbDownArrow = 5;
inline constexpr int sbPageUp = 6;
inline constexpr int sbPageDown = 7;
inline constexpr int sbIndicator = 8;

// Options of TWindow::StandardScrollBar.
inline constexpr std::uint16_t sbHorizontal = 0x0000;
inline constexpr std::uint16_t sbVertical = 0x0001;
inline constexpr std::uint16_t sbHandleKeyboard = 0x0002;

class TScrollBar : public TView {
public:
    static constexpr std::uint16_t StreamTypeId = 3;

    /// Vertical when one column wide, otherwise horizontal.
    explicit TScrollBar(const TRect& bounds);
    explicit TScrollBar(TStream& s);
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    /// View fields, Value, Min, Max, PgStep, ArStep, the five characters.
    void Store(TStream& s) const override;
    static TStreamable* Build(TStream& s) { return new TScrollBar(s); }

    void Draw() override;
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    /// Called after Value changed: broadcasts cmScrollBarChanged to the owner.
    virtual void ScrollDraw();
    /// The change of Value for a part (sb... constants).
    [[nodiscard]] virtual int ScrollStep(int part);
    void SetParams(int aValue, int aMin, int aMax, int aPgStep, int aArStep);
    void SetRange(int aMin, int aMax);
    void SetStep(int aPgStep, int aArStep);
    void SetValue(int aValue);

    int Value = 0;
    int Min = 0;
    int Max = 0;
    int PgStep = 1;
    int ArStep = 1;
    /// Back arrow, forward arrow, page area, indicator, full bar.
    std::array<char, 5> Chars{};

private:
    void DrawPos(int pos);
    [[nodiscard]] int GetPos() const;
    [[nodiscard]] int GetSize() const;
    [[nodiscard]] int GetPartCode(TPoint mouse) const;
};
