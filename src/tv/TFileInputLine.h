#pragma once
/// The name line of the file dialog: follows the file list's focus unless it is being edited.

#include "tv/TInputLine.h"

class TFileInputLine : public TInputLine {
public:
    TFileInputLine(const TRect& bounds, int maxLen);

    void HandleEvent(TEvent& event) override;

    /// The dialog's wildcard, appended to a directory focused in the list.
    std::string WildCard;
};
