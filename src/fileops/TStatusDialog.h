#pragma once
/// The status and progress box: redraws itself on cmStatusRedraw when StatusText changed, at
/// the pace of the terminal's updates (a sender asks after every block).

#include "tv/TDialog.h"

#include <string>

class TStatusDialog : public TDialog {
public:
    TStatusDialog(const TRect& bounds, const std::string& title);
    /// Lets go of StatusBox when the box goes some other way than CloseStatusBox.
    ~TStatusDialog() override;
    void HandleEvent(TEvent& event) override;

private:
    /// The StatusText of the last redraw asked for.
    std::string Shown;
};
