#pragma once
/// The File Associations dialog: a list of associations with Add, Edit and Delete.

#include "tv/TDialog.h"
#include "tv/TStr.h"

#include <string_view>

class TAssociationListBox;

class TAssociationDialog : public TDialog {
public:
    /// Centred, 64 by 16; ext is where Add starts from.
    explicit TAssociationDialog(std::string_view ext);
    void HandleEvent(TEvent& event) override;

    TStr<4> Ext;
    TAssociationListBox* ListBox = nullptr; ///< a subview
};
