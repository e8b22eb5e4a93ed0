#pragma once
/// The bottom line: the items of the definition that matches the current help context, and the
/// hint for that context after them.

#include "tv/TStatusDef.h"
#include "tv/TView.h"

#include <string>

class TStream;

class TStatusLine : public TView {
public:
    static constexpr std::uint16_t StreamTypeId = 42;

    /// Takes the chain of definitions.
    TStatusLine(const TRect& bounds, TStatusDef* defs);
    explicit TStatusLine(TStream& s);
    ~TStatusLine() override;

    void Draw() override;
    TPalette& GetPalette() const override;
    /// Keys of enabled items, key-only ones included, become their commands; a click on an
    /// item sends its command.
    void HandleEvent(TEvent& event) override;
    /// The text drawn after the items for a help context; none here.
    virtual std::string Hint(std::uint16_t helpCtx);
    /// Follows the help context of the top view; the program calls it from Idle.
    void Update();

    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TStatusLine(s); }

    TStatusDef* Defs = nullptr;   ///< owned
    TStatusItem* Items = nullptr; ///< the items of the matching definition

protected:
    void FindItems();
    void DrawSelect(TStatusItem* selected);
    [[nodiscard]] TStatusItem* ItemMouseIsIn(TPoint mouse);
};
