#pragma once
/// The boxes that tell the user what a long operation is doing while the event loop does not
/// run: the wait box, and the one status or progress box fed by broadcasts.
///
/// A sender sets StatusText and sends cmStatusRedraw to StatusBox, or sends cmProgressAdd
/// with an amount (MessageLong); both do nothing while no box is open.

#include "tv/FormatStr.h"
#include "tv/TStr.h"

#include <cstdint>
#include <string>

class TDialog;
class TStatusDialog;

/// The line shown in the status and progress boxes.
extern TStr<255> StatusText;
/// The parameter list of the boxes' text: the address of StatusText.
extern TFormatParam StatusParam;
/// The open status or progress box, or null.
extern TStatusDialog* StatusBox;

struct WaitBoxLayout {
    int Width;
    int TextColumn;
};
/// 40 columns with the text centred; a text too wide for that widens the box so that it
/// starts just inside the frame.
[[nodiscard]] WaitBoxLayout WaitBoxGeometry(int textLength);

/// A "Please wait..." box with the text, neither movable nor closable, not yet inserted.
[[nodiscard]] TDialog* MakeWaitBox(const std::string& text);
/// Opens the status box on the desktop; nothing when a box is already open.
void OpenStatusBox();
/// Opens the progress box with that total; nothing when a box is already open.
void OpenProgressBox(std::int32_t total);
/// Disposes of the open box, if any.
void CloseStatusBox();
/// Sets StatusText and redraws the open box.
void ShowStatus(const std::string& text);
