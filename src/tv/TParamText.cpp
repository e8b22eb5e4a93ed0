/*
 * Formats the text anew on each GetText call from a parameter record of which only the pointer is
 * kept, so the record must stay alive and in place while the view can still draw.
 */
#include "tv/TParamText.h"

#include "tv/FormatStr.h"

#include <cstring>

TParamText::TParamText(const TRect& bounds, const std::string& text, int paramCount)
    : TStaticText(bounds, text), ParamCount(paramCount < 0 ? 0 : paramCount) {}

TParamText::TParamText(TStream& s) : TStaticText(s) {
    ParamCount = static_cast<std::int16_t>(s.ReadWord());
    if (ParamCount < 0) ParamCount = 0;
}

void TParamText::Store(TStream& s) const {
    TStaticText::Store(s);
    s.WriteWord(static_cast<std::uint16_t>(ParamCount));
}

std::size_t TParamText::DataSize() {
    return static_cast<std::size_t>(ParamCount) * sizeof(TFormatParam);
}

void TParamText::SetData(const void* rec) {
    ParamList = rec;
    DrawView();
}

void TParamText::GetData(void* rec) {
    // Without a record the target is left untouched; memmove also copes with a target that partly
    // overlaps the record.
    if (ParamList != nullptr && rec != ParamList) std::memmove(rec, ParamList, DataSize());
}

std::string TParamText::GetText() const {
    const auto* params = static_cast<const TFormatParam*>(ParamList);
    // Before SetData, a count of zero goes with the null pointer.
    return FormatStr(Text, params, params != nullptr ? static_cast<std::size_t>(ParamCount) : 0);
}
