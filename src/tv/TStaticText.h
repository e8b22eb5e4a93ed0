#pragma once
/// A fixed text. A line starting with character 3 is centred, \r breaks a line, long lines wrap
/// at their last blank.

#include "tv/TStream.h"
#include "tv/TView.h"

#include <string>
#include <vector>

/// The mark that centres the line it starts.
inline constexpr char CenterMark = '\x03';

class TStaticText : public TView {
public:
    TStaticText(const TRect& bounds, const std::string& text);
    explicit TStaticText(TStream& s);

    void Draw() override;
    TPalette& GetPalette() const override;
    /// The text to show; TParamText formats its parameters into it.
    virtual std::string GetText() const;

    static constexpr std::uint16_t StreamTypeId = 17;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TStaticText(s); }

    std::string Text;
};

/// Breaks a text into the rows a static text of the given width shows: \r (and \n) end a row,
/// a row too long is broken at its last blank before the width (or cut when it has none), and a
/// row that starts with CenterMark keeps the mark, so the caller can centre it.
[[nodiscard]] std::vector<std::string> WrapStaticText(const std::string& text, int width);
