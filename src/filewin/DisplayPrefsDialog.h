#pragma once
/// cmDisplayPrefs: the Display Preferences dialog from the resources, and the announcement of
/// what changed to every file list.

/// Runs the dialog on DisplayPrefs; on OK upper-cases the mask, derives ExcludeAttr and
/// broadcasts cmRescanFiles to the desktop when the mask changed, cmResortFiles otherwise.
void DisplayPrefsDialog();
