#pragma once
/// A static text whose text is a format filled with the parameter list that SetData gives.

#include "tv/TStaticText.h"

#include <cstddef>

class TParamText : public TStaticText {
public:
    TParamText(const TRect& bounds, const std::string& text, int paramCount);
    explicit TParamText(TStream& s);

    /// The record is ParamCount parameters of FormatStr (tv/FormatStr.h) in a row.
    std::size_t DataSize() override;
    /// Keeps a pointer to the record itself: the text shows the parameters' values at each draw.
    void SetData(const void* rec) override;
    /// Copies the parameters of the record given to SetData back.
    void GetData(void* rec) override;
    [[nodiscard]] std::string GetText() const override;

    static constexpr std::uint16_t StreamTypeId = 20;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TParamText(s); }

    int ParamCount = 0;
    const void* ParamList = nullptr; ///< not owned: the record given to SetData
};
