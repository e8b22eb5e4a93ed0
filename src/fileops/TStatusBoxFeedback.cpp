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

TDialog* TStatusBoxFeedback::MakeLossDialog(const std::string& question, bool offerAll) {
    // Four rows hold the question with a path of 79 characters.
    auto* dialog = new TDialog(TRect(0, 0, 62, 10), "Confirm");
    dialog->Options |= ofCentered;
    dialog->Insert(new TStaticText(TRect(3, 2, 59, 6), question));
    const int buttons = offerAll ? 3 : 2;
    int x = (62 - (buttons * 12 - 2)) / 2;
    auto* yes = new TButton(TRect(x, 7, x + 10, 9), "~Y~es", cmYes, bfDefault);
    dialog->Insert(yes);
    x += 12;
    dialog->Insert(new TButton(TRect(x, 7, x + 10, 9), "~N~o", cmNo, bfNormal));
    x += 12;
    if (offerAll) dialog->Insert(new TButton(TRect(x, 7, x + 10, 9), "~A~ll", cmOK, bfNormal));
    yes->Select();
    return dialog;
}

TRecodeFeedback::Answer TStatusBoxFeedback::AskRecodeAnyway(const std::string& question,
                                                            bool offerAll) {
    switch (TProgram::Application->ExecuteDialog(MakeLossDialog(question, offerAll), nullptr)) {
    case cmYes: return Answer::Yes;
    case cmOK: return offerAll ? Answer::All : Answer::No;
    default: return Answer::No;
    }
}
