#pragma once
/// The status and progress box: redraws itself on cmStatusRedraw.

#include "tv/TDialog.h"

class TStatusDialog : public TDialog {
public:
    TStatusDialog(const TRect& bounds, const std::string& title);
    void HandleEvent(TEvent& event) override;
};
