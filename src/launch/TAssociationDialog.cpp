/*
 * Lays out the association list with its buttons and turns their commands into operations on the
 * list held by the list box, which is the caller's working copy. Each event first updates which
 * commands are enabled, then passes through TDialog, and a command still left after that is
 * dispatched here.
 */
#include "launch/TAssociationDialog.h"

#include "launch/Associations.h"
#include "launch/TAssociationList.h"
#include "launch/TAssociationListBox.h"
#include "tv/Commands.h"
#include "tv/TButton.h"
#include "tv/TCommandSet.h"
#include "tv/TScrollBar.h"
#include "tv/TStaticText.h"
#include "tv/ViewConstants.h"

TAssociationDialog::TAssociationDialog(std::string_view ext)
    : TDialog(TRect(0, 0, 65, 15), "File Associations"), Ext(ext) {
    Options |= ofCentered;
    auto* bar = new TScrollBar(TRect(62, 3, 63, 11));
    Insert(bar);
    ListBox = new TAssociationListBox(TRect(2, 3, 62, 11), 1, bar);
    Insert(ListBox);
    Insert(new TStaticText(TRect(2, 2, 32, 3), "Extension      Command line"));
    Insert(new TButton(TRect(2, 12, 12, 14), "~A~dd", cmAssocAdd, bfNormal));
    Insert(new TButton(TRect(13, 12, 23, 14), "~E~dit", cmAssocEdit, bfNormal));
    Insert(new TButton(TRect(24, 12, 34, 14), "~D~elete", cmAssocDelete, bfNormal));
    Insert(new TButton(TRect(40, 12, 50, 14), "~O~K", cmOK, bfDefault));
    Insert(new TButton(TRect(51, 12, 61, 14), "~C~ancel", cmCancel, bfNormal));
    ListBox->Select();
}

void TAssociationDialog::HandleEvent(TEvent& event) {
    auto* list = static_cast<TAssociationList*>(ListBox->List());
    // Edit and Delete need a focused item, so both are off while the list is missing or empty; Add
    // stays available.
    const TCommandSet itemCommands{cmAssocEdit, cmAssocDelete};
    if (list == nullptr || list->GetCount() == 0)
        DisableCommands(itemCommands);
    else
        EnableCommands(itemCommands);

    TDialog::HandleEvent(event);
    if (event.What != evCommand || list == nullptr) return;

    // A command outside the three cases keeps this value, so it also refreshes the list box and is
    // cleared.
    std::uint16_t result = cmOK;
    switch (event.Message.Command) {
    case cmAssocAdd: result = AddAssociation(*list, Ext.view()); break;
    case cmAssocEdit: result = ChangeAssociation(*list, ListBox->Focused); break;
    case cmAssocDelete: result = DeleteAssociation(*list, ListBox->Focused); break;
    default: break;
    }
    if (result != cmOK) return;
    // Add and Delete change the count, so the range has to be set before the box is drawn again.
    ListBox->SetRange(list->GetCount());
    ListBox->DrawView();
    ClearEvent(event);
}
