#pragma once
/// The About box, the user's manual and the view of the operation log.

#include "dos/Dos.h"

#include <string>

class TTextDecoder;

/// ", d.m.yyyy,hh:mm" from the log's last-write time.
[[nodiscard]] std::string LogTitleSuffix(const dos::DateTime& written);

class TDialog;

/// The About dialog, not yet run.
[[nodiscard]] TDialog* MakeAboutBox();
/// Runs the About dialog.
void ShowAbout();
/// ProgramBasePath followed by ".TXT".
[[nodiscard]] std::string ManualFileName();
/// Opens the manual in a viewer window, or says that it is missing.
void ViewManual();
void ViewManual(const std::string& manualName);
/// Opens the operation log as it is now in a viewer window, or says that it is missing; the
/// log is open for appending again afterwards. The log is UTF-8: the interface gives the
/// decoder that shows it so.
void ViewLog(TTextDecoder* decoder = nullptr);
void ViewLog(const std::string& logName, TTextDecoder* decoder = nullptr);
/// Shows in an error box why the operation log cannot be used (installed at start).
void InstallLogErrorBox();
