/*
 * Answers the recode engine's calls with boxes on the screen. Progress becomes a line of text in
 * the status box and a broadcast that moves its bar, while errors and questions run as modal
 * boxes. The retry, loss and replace dialogs are built by their own Make functions, and the
 * command that ends one is turned into the engine's answer. Before a box waits for the user, the
 * current replace watcher is paused. StopRequested can be called often, since LastLook limits how
 * frequently it reads the keyboard.
 */
#include "fileops/TStatusBoxFeedback.h"

#include "dos/ReplaceWatcher.h"
#include "fileops/StatusBoxes.h"
#include "fileops/TStatusDialog.h"
#include "resources/AppCommands.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "tv/Commands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TDialog.h"
#include "tv/TEventQueue.h"
#include "tv/TProgram.h"
#include "tv/TStaticText.h"

namespace {

constexpr int ReplaceDialogWidth = 60;
constexpr const char* StopQuestion =
    "Stop here? What is done stays done, the other files stay as they were.";

// Whatever the watcher of the replaces holds for other programs is let go while the user
// thinks.
void PauseWatcher() {
    // There may be no current watcher, and then nothing needs pausing.
    if (dos::ReplaceWatcher* watcher = dos::CurrentReplaceWatcher()) watcher->Pause();
}

// A path cut at its start to fit a width, so that its file name stays.
std::string FitPath(const std::string& path, std::size_t width) {
    if (path.size() <= width) return path;
    // The dots take three of the columns, so width must be at least 3. With a width of 56, a path
    // of 60 characters loses its first 7 and keeps 53, which fill the 56 with the dots.
    return "..." + path.substr(path.size() - (width - 3));
}

} // namespace

void TStatusBoxFeedback::Progress(Step step, const std::string& name, std::int32_t count) {
    switch (step) {
    case Step::Reading: ShowStatus(AppString(strReading) + name); break;
    case Step::Writing: ShowStatus(AppString(strWriting) + name); break;
    case Step::Flushing: ShowStatus("Saving to disk"); break;
    case Step::Replacing: ShowStatus("Replacing " + name); break;
    }
    // Each byte is read once and written once: each pass fills half of the bar.
    MessageLong(StatusBox, evBroadcast, cmProgressAdd, count / 2);
}

void TStatusBoxFeedback::Report(const std::string& text) {
    PauseWatcher();
    MessageBox(text, mfError | mfOKButton);
}

TDialog* TStatusBoxFeedback::MakeRetryDialog(const std::string& name, const std::string& reason) {
    auto* dialog = new TDialog(TRect(0, 0, 55, 7), name);
    dialog->Options |= ofCentered;
    dialog->Insert(new TStaticText(TRect(2, 2, 52, 3), reason));
    auto* retry = new TButton(TRect(20, 4, 32, 6), "~R~etry", cmOK, bfDefault);
    dialog->Insert(retry);
    dialog->Insert(new TButton(TRect(34, 4, 46, 6), "~A~bort", cmCancel, bfNormal));
    // Selected once both buttons are in, so that inserting Abort cannot leave the focus there.
    retry->Select();
    return dialog;
}

bool TStatusBoxFeedback::AskRetry(const std::string& name, const std::string& reason) {
    PauseWatcher();
    // Any ending other than Retry, Esc included, counts as giving up.
    return TProgram::Application->ExecuteDialog(MakeRetryDialog(name, reason), nullptr) == cmOK;
}

TDialog* TStatusBoxFeedback::MakeLossDialog(const std::string& question, bool offerAll) {
    // Four rows hold the question with a path of 79 characters.
    auto* dialog = new TDialog(TRect(0, 0, 62, 10), "Confirm");
    dialog->Options |= ofCentered;
    dialog->Insert(new TStaticText(TRect(3, 2, 59, 6), question));
    const int buttons = offerAll ? 3 : 2;
    // Buttons are 10 wide and start 12 apart, the last without a gap after it. Three take 34
    // columns and start at 14; two take 22 and start at 20.
    int x = (62 - (buttons * 12 - 2)) / 2;
    auto* yes = new TButton(TRect(x, 7, x + 10, 9), "~Y~es", cmYes, bfDefault);
    dialog->Insert(yes);
    x += 12;
    dialog->Insert(new TButton(TRect(x, 7, x + 10, 9), "~N~o", cmNo, bfNormal));
    x += 12;
    // All borrows cmOK because a dialog ends by itself only on the standard commands;
    // AskRecodeAnyway turns it back into All.
    if (offerAll) dialog->Insert(new TButton(TRect(x, 7, x + 10, 9), "~A~ll", cmOK, bfNormal));
    yes->Select();
    return dialog;
}

TDialog* TStatusBoxFeedback::MakeReplaceDialog(const std::string& target) {
    auto* dialog = new TDialog(TRect(0, 0, ReplaceDialogWidth, 9), "Confirm");
    dialog->Options |= ofCentered;
    // Two columns stay free on each side, which leaves 56 for the path.
    const int inner = ReplaceDialogWidth - 4;
    dialog->Insert(new TStaticText(TRect(2, 2, 2 + inner, 3),
                                   FitPath(target, static_cast<std::size_t>(inner))));
    dialog->Insert(new TStaticText(TRect(2, 3, 2 + inner, 4), "exists already. Replace it?"));
    auto* yes = new TButton(TRect(5, 6, 15, 8), "~Y~es", cmYes, bfDefault);
    dialog->Insert(yes);
    dialog->Insert(new TButton(TRect(18, 6, 28, 8), "~A~ll", cmOK, bfNormal));
    dialog->Insert(new TButton(TRect(31, 6, 41, 8), "~N~o", cmNo, bfNormal));
    dialog->Insert(new TButton(TRect(44, 6, 54, 8), "Cancel", cmCancel, bfNormal));
    yes->Select();
    return dialog;
}

TRecodeFeedback::Answer TStatusBoxFeedback::AskRecodeAnyway(const std::string& question,
                                                            bool offerAll) {
    PauseWatcher();
    switch (TProgram::Application->ExecuteDialog(MakeLossDialog(question, offerAll), nullptr)) {
    case cmYes: return Answer::Yes;
    // An All that was not offered is taken as No, the answer that loses nothing.
    case cmOK: return offerAll ? Answer::All : Answer::No;
    default: return Answer::No;
    }
}

TRecodeFeedback::ReplaceAnswer TStatusBoxFeedback::AskReplace(const std::string& target) {
    PauseWatcher();
    switch (TProgram::Application->ExecuteDialog(MakeReplaceDialog(target), nullptr)) {
    case cmYes: return ReplaceAnswer::Yes;
    case cmOK: return ReplaceAnswer::All;
    case cmNo: return ReplaceAnswer::No;
    // Cancel and Esc both arrive here, so leaving the question is never taken as consent to
    // replace.
    default: return ReplaceAnswer::Cancel;
    }
}

bool TStatusBoxFeedback::StopRequested() {
    // A look at the terminal costs calls to the host; a few dozen a second answer a key at once
    // to the user's eye.
    const std::int64_t now = TEventQueue::Clock();
    // The second test covers a clock that went back: with LastLook at 1000 and now at 400 the
    // difference is -600, below the interval, and without that test looks would stop until the
    // clock caught up.
    if (now - LastLook < LookIntervalMs && now >= LastLook) return false;
    LastLook = now;
    // Nothing else typed during the work is meant for what comes after it.
    bool escape = false;
    TEvent event;
    // The loop goes on after an Esc until no event is left, so keys typed behind it cannot answer
    // the question below.
    while (TEventQueue::GetEvent(event, 0))
        if (event.What == evKeyDown && event.KeyDown.KeyCode == kbEsc) escape = true;
    if (!escape) return false;
    PauseWatcher();
    return MessageBox(StopQuestion, mfConfirmation | mfYesButton | mfNoButton) == cmYes;
}
