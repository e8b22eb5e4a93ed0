#pragma once
/// The list of the File Associations dialog: extension and command line of each association.

#include "tv/TListBox.h"

#include <string>

class TAssociationListBox : public TListBox {
public:
    using TListBox::TListBox;
    /// The extension padded to 13 columns, a space and the command; a line cut to maxLen ends
    /// in three full stops before its last two characters, which the viewer clips.
    std::string GetText(int item, int maxLen) override;
};
