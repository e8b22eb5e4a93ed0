#pragma once
/// What the code dialogs share: the source list with Auto first, and the preview of the file's
/// codes (the "Preview" button, or Shift+F4) whose chosen row marks its code in the source list.

#include "tv/TDialog.h"

#include <cstdint>
#include <string>

class TSourceCodeButtons;

/// The command of the "Preview" button; above 255, so that it is never disabled.
inline constexpr std::uint16_t cmPreviewCodes = 4120;
/// Its width; the other buttons of the code dialogs are 10 wide.
inline constexpr int PreviewButtonWidth = 12;

class TCodeDialog : public TDialog {
public:
    TCodeDialog(const TRect& bounds, const std::string& title);

    void HandleEvent(TEvent& event) override;

    /// The file the preview shows; without one the preview does nothing.
    std::string PreviewPath;

protected:
    /// Inserts the source list and its label.
    TSourceCodeButtons* InsertSourceList(const TRect& bounds);
    /// Inserts the "Preview" button.
    void InsertPreviewButton(int left, int top);

private:
    void Preview();

    TSourceCodeButtons* Sources = nullptr;
};
