/*
 * Forwards the application's commands to the file window and program information routines; a blank
 * from the drive selection opens no window.
 */
#include "app/AppRoutines.h"

#include "fileops/ProgramInfo.h"
#include "filewin/DriveSelection.h"
#include "filewin/TFileWindow.h"

void OpenStartWindow(char drive) { OpenFileWindow(drive); }

void NewDriveWindow() {
    const char drive = SelectDrive();
    if (drive != ' ')
        OpenFileWindow(drive);
}

void ShowAboutBox() {
    ShowAbout();
}
void ShowManual() {
    ViewManual();
}
void ShowLog() {
    ViewLog();
}
