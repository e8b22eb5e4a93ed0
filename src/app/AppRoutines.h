#pragma once
/// The routines behind the application's own commands, and the start-up windows.

/// Opens a window on a drive for the start of the run.
void OpenStartWindow(char drive);
/// cmNewWindow: the drive selection, then a window on the chosen drive.
void NewDriveWindow();
void ShowAboutBox();
void ShowManual();
void ShowLog();
