#pragma once
/// The little down-arrow icon beside an input line: a click or Down on the line opens the
/// history list of its id; the line's text is recorded in the list when the dialog ends or on
/// cmRecordHistory.

#include "tv/TStream.h"
#include "tv/TView.h"

#include <cstdint>

class TInputLine;
class THistoryWindow;

class THistory : public TView {
public:
    THistory(const TRect& bounds, TInputLine* link, std::uint16_t historyId);
    explicit THistory(TStream& s);

    void Draw() override;
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;
    virtual THistoryWindow* InitHistoryWindow(const TRect& bounds);
    virtual void RecordHistory(const std::string& s);

    static constexpr std::uint16_t StreamTypeId = 19;
    void Store(TStream& s) const override;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new THistory(s); }

    TInputLine* Link = nullptr; ///< not owned
    std::uint16_t HistoryId = 0;
};
