#pragma once
/// The area between the menu bar and the status line that holds the windows.

#include "tv/TGroup.h"

class TBackground;

class TDeskTop : public TGroup {
public:
    static constexpr std::uint16_t StreamTypeId = 31;
    /// The background character (light shade).
    static constexpr char DefaultBkgrnd = '\xB0';

    explicit TDeskTop(const TRect& bounds);
    explicit TDeskTop(TStream& s);
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    void Store(TStream& s) const override;
    static TStreamable* Build(TStream& s) { return new TDeskTop(s); }

    /// Overlaps the visible ofTileable windows, each one row and column further in.
    void Cascade(const TRect& bounds);
    /// Arranges the visible ofTileable windows without overlap in a grid of near-equal cells.
    void Tile(const TRect& bounds);
    /// Called when the area is too small for Tile or Cascade.
    virtual void TileError();
    /// cmNext and cmPrev rotate the windows.
    void HandleEvent(TEvent& event) override;
    static TBackground* InitBackground(TRect bounds);

    TBackground* Background = nullptr;
    /// Tile fills columns first (the classic default fills rows).
    bool TileColumnsFirst = false;
};
