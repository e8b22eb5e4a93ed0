#pragma once
/// The list of the drive selection dialog: choosing an entry closes the dialog as OK does.

#include "tv/TListBox.h"

class TDriveListBox : public TListBox {
public:
    using TListBox::TListBox;
    /// The list box's own selection, then cmOK.
    void SelectItem(int item) override;
};
