#pragma once
/// Builds the objects of the resource file appended to the executable.

#include <string>

class TDialog;
class TMenuBar;
class TResourceFile;
class TStatusLine;
class TStrListMaker;

TMenuBar* MakeMainMenu();
/// The status line, stored under the hint status line's type so that it loads as one.
TStatusLine* MakeStatusLine();
TStrListMaker* MakeStrings();
TDialog* MakeConfirmDeleteDialog();
TDialog* MakeDeleteWhichDialog();
TDialog* MakeCopyDialog();
TDialog* MakeDisplayPrefDialog();
TDialog* MakeSearchDialog();

/// Registers the stream types that the resources use.
void RegisterResourceTypes();
/// Puts every resource into the file under its key.
void PutAllResources(TResourceFile& file);
/// Writes a resource file with every resource to a host file (a build step and tests);
/// false when the stream failed or the file could not be written.
[[nodiscard]] bool WriteResourceFile(const std::string& hostPath);
