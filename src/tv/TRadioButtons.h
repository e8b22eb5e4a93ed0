#pragma once
/// Radio buttons: Value is the index of the one marked item; moving the focus marks it.

#include "tv/TCluster.h"

class TRadioButtons : public TCluster {
public:
    using TCluster::TCluster;
    explicit TRadioButtons(TStream& s) : TCluster(s) {}

    void Draw() override;
    bool Mark(int item) override;
    void MovedTo(int item) override;
    void Press(int item) override;
    void SetData(const void* rec) override;

    static constexpr std::uint16_t StreamTypeId = 14;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TRadioButtons(s); }
};
