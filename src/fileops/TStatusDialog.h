#pragma once
/// The status and progress box: redraws itself on cmStatusRedraw.

#include "tv/TDialog.h"

class TStatusDialog : public TDialog {
public:
    TStatusDialog(const TRect& bounds, const std::string& title);
    /// Lets go of StatusBox when the box goes some other way than CloseStatusBox.
    ~TStatusDialog() override;
    void HandleEvent(TEvent& event) override;
};
