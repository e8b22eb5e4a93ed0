#pragma once
/// The status line that shows, after its items, the hint for the highlighted menu item.

#include "tv/TStatusLine.h"

class THintStatusLine : public TStatusLine {
public:
    using TStatusLine::TStatusLine;
    /// The text the Strings resource holds under the help context; empty when none.
    std::string Hint(std::uint16_t helpCtx) override;

    [[nodiscard]] std::uint16_t StreamType() const override;
    static TStreamable* Build(TStream& s) { return new THintStatusLine(s); }
};

/// Registers the hint status line under its stream type.
void RegisterHintStatusLine();
