/*
 * Builds a ready-made dialog for control tests and declares the packed record that matches its
 * data. MakePrefsDialog inserts the controls one after another, and that order decides both the
 * Tab order and the order of the fields in PrefsRecord. The dialog owns what is inserted, so the
 * pointers in PrefsDialog are plain references that die with it. Labels and buttons have no field
 * in the record.
 */
#pragma once
// Small dialogs built like the system's own, for the dialog control tests.

#include "TvTestSupport.h"

#include "tv/TButton.h"
#include "tv/TCheckBoxes.h"
#include "tv/TDialog.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TRadioButtons.h"

#include <string>

namespace ctltest {

/// The controls of the display preferences dialog, in the same order and places.
struct PrefsDialog {
    TDialog* Dialog;
    TInputLine* Mask;
    TLabel* MaskLabel;
    TCheckBoxes* Hidden;
    TRadioButtons* SortBy;
    TRadioButtons* Direction;
    TCheckBoxes* Fields;
    TButton* OK;
    TButton* Cancel;
};

inline PrefsDialog MakePrefsDialog() {
    PrefsDialog p{};
    p.Dialog = new TDialog(TRect(0, 0, 43, 20), "Display Preferences");
    p.Dialog->Options |= ofCentered;
    p.Mask = new TInputLine(TRect(13, 2, 27, 3), 12);
    p.Dialog->Insert(p.Mask);
    // The label takes a pointer to the control it selects, so the input line has to exist first.
    p.MaskLabel = new TLabel(TRect(2, 2, 12, 3), "File ~M~ask", p.Mask);
    p.Dialog->Insert(p.MaskLabel);
    p.Hidden = new TCheckBoxes(TRect(2, 4, 26, 5), NewSItem("Show ~H~idden/System", nullptr));
    p.Dialog->Insert(p.Hidden);
    p.SortBy = new TRadioButtons(
        TRect(2, 7, 17, 11),
        NewSItem("~N~ame",
                 NewSItem("~E~xtension", NewSItem("~S~ize", NewSItem("~D~ate/Time", nullptr)))));
    p.Dialog->Insert(p.SortBy);
    p.Dialog->Insert(new TLabel(TRect(2, 6, 10, 7), "Sort By", p.SortBy));
    p.Direction = new TRadioButtons(TRect(2, 13, 18, 15),
                                    NewSItem("As~c~ending", NewSItem("Descendin~g~", nullptr)));
    p.Dialog->Insert(p.Direction);
    p.Dialog->Insert(new TLabel(TRect(2, 12, 17, 13), "Sort Direction", p.Direction));
    // Not reachable through PrefsDialog, yet it still fills a word of the record, DisplayCase,
    // between the sort direction and the display fields.
    auto* caseButtons = new TRadioButtons(
        TRect(23, 7, 39, 9), NewSItem("~L~ower Case", NewSItem("~U~pper Case", nullptr)));
    p.Dialog->Insert(caseButtons);
    p.Dialog->Insert(new TLabel(TRect(23, 6, 36, 7), "Display Case", caseButtons));
    p.Fields = new TCheckBoxes(
        TRect(23, 11, 39, 15),
        NewSItem("S~i~ze",
                 NewSItem("D~a~te", NewSItem("T~i~me", NewSItem("A~t~tributes", nullptr)))));
    p.Dialog->Insert(p.Fields);
    p.Dialog->Insert(new TLabel(TRect(23, 10, 38, 11), "Display Fields", p.Fields));
    p.OK = new TButton(TRect(7, 17, 19, 19), "~O~K", cmOK, bfDefault);
    p.Dialog->Insert(p.OK);
    p.Cancel = new TButton(TRect(22, 17, 34, 19), "~C~ancel", cmCancel, bfNormal);
    p.Dialog->Insert(p.Cancel);
    // Inserting a selectable view makes it current, which leaves the last button selected; one
    // step forward wraps round to Mask, the first control.
    p.Dialog->SelectNext(false);
    return p;
}

/// The record of that dialog, as the file lists keep it.
#pragma pack(push, 1)
struct PrefsRecord {
    // One byte more than the 12 characters the input line is created with.
    unsigned char Mask[13];
    std::uint16_t ShowHidden, SortKey, SortDirection, DisplayCase, DisplayFields;
};
#pragma pack(pop)
// 13 + 5 * 2 = 23. Without the packing a filler byte would align the first word after Mask and
// every later field would shift by one.
static_assert(sizeof(PrefsRecord) == 23);

} // namespace ctltest
