/*
 * Shows the About box, the user's manual and the operation log on the desktop. The overloads
 * without a file name supply the default one and hand over to those that take it. Viewing the log
 * is a fixed sequence: the log is closed, its directory entry looked up, the viewer opened, and
 * the log reopened.
 */
#include "fileops/ProgramInfo.h"

#include "app/log/OperationLog.h"
#include "fileops/FileExists.h"
#include "fileops/TTextViewWindow.h"
#include "startup/services/ProgramPaths.h"
#include "support/TTimeView.h"
#include "support/TextRoutines.h"
#include "tv/Commands.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"
#include "tv/TStaticText.h"

std::string LogTitleSuffix(const dos::DateTime& written) {
    // Only the time is padded: 5 March 2024, 9:07 becomes ", 5.3.2024,09:07".
    return ", " + LongToText(written.Day) + "." + LongToText(written.Month) + "." +
           LongToText(written.Year) + "," + TwoDigits(written.Hour) + ":" + TwoDigits(written.Min);
}

TDialog* MakeAboutBox() {
    auto* dialog = new TDialog(TRect(0, 0, 40, 11), "About");
    dialog->Options |= ofCentered;
    const std::string c(1, CenterMark);
    // The interior less the three rows of the button.
    dialog->Insert(new TStaticText(
        TRect(1, 1, 39, 7), "\r" + c + "RUX version 3.02\r" + c + "Tarvel\r\r" + c +
                                "RUX contributors, 2026\r" + c + "See the project's home page"));
    dialog->Insert(new TButton(TRect(15, 8, 25, 10), "O~K", cmOK, bfDefault));
    return dialog;
}

void ShowAbout() {
    if (TProgram::DeskTop == nullptr) return;
    TDialog* dialog = MakeAboutBox();
    TProgram::DeskTop->ExecView(dialog);
    // ExecView does not dispose of the dialog, so it is still ours to delete.
    delete dialog;
}

std::string ManualFileName() {
    return ProgramDataFile(".TXT");
}

void ViewManual() {
    ViewManual(ManualFileName());
}

void ViewManual(const std::string& name) {
    if (!FileExists(name)) {
        MessageBox("Couldn't find user's manual", mfError | mfOKButton);
        return;
    }
    OpenTextViewWindow(name, "*User's manual");
}

void ViewLog(TTextDecoder* decoder) {
    ViewLog(LogFileName(), decoder);
}

void ViewLog(const std::string& name, TTextDecoder* decoder) {
    // Every line written so far is on disk, so the viewer reads the whole log.
    LogFile.Close();
    dos::SearchRec found;
    // One lookup answers two questions: whether the log is there, and when it was last written,
    // for the window title.
    if (dos::FindFirst(name, dos::faAnyFile, found) != dos::deOk) {
        const std::string c(1, CenterMark);
        MessageBox(c + "Couldn't open log file:\r" + c + "close program and search for it",
                   mfError | mfOKButton);
    } else {
        OpenTextViewWindow(name, LogTitleSuffix(dos::UnpackTime(found.Time)), decoder);
    }
    // Both branches come here, since the log was closed above in either case.
    LogFile.Reopen(name);
}

void InstallLogErrorBox() {
    SetLogErrorHandler([](const std::string& message) {
        // With no desktop to show a box on, the message is dropped.
        if (TProgram::DeskTop != nullptr) MessageBox(message, mfError | mfOKButton);
    });
}
