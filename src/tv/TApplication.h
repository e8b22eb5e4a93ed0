#pragma once
/// The program with the window commands: cmTile, cmCascade, cmDosShell.

#include "tv/TProgram.h"

class TApplication : public TProgram {
public:
    explicit TApplication(TProgramInit init = TProgramInit::Now);
    ~TApplication() override;

    void HandleEvent(TEvent& event) override;
    void Tile();
    void Cascade();
    /// The area Tile and Cascade use: the desktop's extent.
    [[nodiscard]] virtual TRect GetTileRect();
};
