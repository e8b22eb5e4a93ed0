/*
 * Pairs the stream id of each dialog control with the function that builds it from a stream.
 * TCluster, TStaticText and TValidator have no include of their own and arrive through the other
 * headers, so removing an include may take one of them away.
 */
#include "tv/RegisterDialogs.h"

#include "tv/TButton.h"
#include "tv/TCheckBoxes.h"
#include "tv/THistory.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TListBox.h"
#include "tv/TPXPictureValidator.h"
#include "tv/TParamText.h"
#include "tv/TRadioButtons.h"

// The id and the Build function on a line must come from the same class, or an id would lead to an
// object of another type.
void RegisterDialogs() {
    RegisterType({TInputLine::StreamTypeId, &TInputLine::Build});
    RegisterType({TButton::StreamTypeId, &TButton::Build});
    RegisterType({TCluster::StreamTypeId, &TCluster::Build});
    RegisterType({TRadioButtons::StreamTypeId, &TRadioButtons::Build});
    RegisterType({TCheckBoxes::StreamTypeId, &TCheckBoxes::Build});
    RegisterType({TListBox::StreamTypeId, &TListBox::Build});
    RegisterType({TStaticText::StreamTypeId, &TStaticText::Build});
    RegisterType({TLabel::StreamTypeId, &TLabel::Build});
    RegisterType({THistory::StreamTypeId, &THistory::Build});
    RegisterType({TParamText::StreamTypeId, &TParamText::Build});
    RegisterType({TValidator::StreamTypeId, &TValidator::Build});
    RegisterType({TPXPictureValidator::StreamTypeId, &TPXPictureValidator::Build});
}
