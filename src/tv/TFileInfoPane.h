#pragma once
/// The pane at the bottom of the file dialog: the directory and wildcard, and the focused
/// entry's name, size and date.

#include "tv/TFileList.h"
#include "tv/TView.h"

#include <string>

class TFileInfoPane : public TView {
public:
    explicit TFileInfoPane(const TRect& bounds);

    void Draw() override;
    TPalette& GetPalette() const override;
    void HandleEvent(TEvent& event) override;

    TSearchRec File;
    std::string Path; ///< the directory and the wildcard shown on the first row
};
