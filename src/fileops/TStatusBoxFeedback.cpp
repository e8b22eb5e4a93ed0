#include "fileops/TStatusBoxFeedback.h"

#include "fileops/StatusBoxes.h"
#include "fileops/TStatusDialog.h"
#include "resources/AppCommands.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "tv/Commands.h"
#include "tv/Message.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"
#include "tv/TStaticText.h"

void TStatusBoxFeedback::Progress(Step step, const std::string& name, std::int32_t count) {
    ShowStatus(AppString(step == Step::Reading ? strReading : strWriting) + name);
    // Each byte is read once and written once: each pass fills half of the bar.
    MessageLong(StatusBox, evBroadcast, cmProgressAdd, count / 2);
}

void TStatusBoxFeedback::Report(const std::string& text) {
    MessageBox(text, mfError | mfOKButton);
}

TDialog* TStatusBoxFeedback::MakeRetryDialog(const std::string& name, const std::string& reason) {
    auto* dialog = new TDialog(TRect(0, 0, 55, 7), name);
    dialog->Options |= ofCentered;
    dialog->Insert(new TStaticText(TRect(2, 2, 52, 3), reason));
    auto* retry = new TButton(TRect(20, 4, 32, 6), "~R~etry", cmOK, bfDefault);
    dialog->Insert(retry);
    dialog->Insert(new TButton(TRect(34, 4, 46, 6), "~A~bort", cmCancel, bfNormal));
    retry->Select();
    return dialog;
}

bool TStatusBoxFeedback::AskRetry(const std::string& name, const std::string& reason) {
    return TProgram::Application->ExecuteDialog(MakeRetryDialog(name, reason), nullptr) == cmOK;
}
