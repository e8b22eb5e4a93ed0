#pragma once
/// Check boxes: bit i of Value is set while item i is checked.

#include "tv/TCluster.h"

class TCheckBoxes : public TCluster {
public:
    using TCluster::TCluster;
    explicit TCheckBoxes(TStream& s) : TCluster(s) {}

    void Draw() override;
    bool Mark(int item) override;
    void Press(int item) override;

    static constexpr std::uint16_t StreamTypeId = 15;
    [[nodiscard]] std::uint16_t StreamType() const override { return StreamTypeId; }
    static TStreamable* Build(TStream& s) { return new TCheckBoxes(s); }
};
