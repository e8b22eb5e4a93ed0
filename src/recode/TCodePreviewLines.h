#pragma once
/// The pane of the code preview that shows the first lines of the row in focus, as they are,
/// one screen row per line.

#include "tv/TStaticText.h"

#include <string>
#include <vector>

class TCodePreviewLines : public TStaticText {
public:
    explicit TCodePreviewLines(const TRect& bounds);

    void Draw() override;
    /// The lines to show (not owned; they outlive the pane), or nullptr for none.
    void Show(const std::vector<std::string>* lines);

private:
    const std::vector<std::string>* Lines = nullptr;
};
