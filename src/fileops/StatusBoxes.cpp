/*
 * Builds the wait box and keeps at most one status or progress box open at a time. StatusBox is
 * that box or null, and both openers test it first. The box's text line reads StatusText through
 * the pointer in StatusParam, so ShowStatus needs only to change the text and broadcast a redraw.
 */
#include "fileops/StatusBoxes.h"

#include "fileops/TProgressBar.h"
#include "fileops/TStatusDialog.h"
#include "resources/AppCommands.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "tv/Message.h"
#include "tv/TDeskTop.h"
#include "tv/TParamText.h"
#include "tv/TProgram.h"
#include "tv/TStaticText.h"

TStr<255> StatusText;
TFormatParam StatusParam;
TStatusDialog* StatusBox = nullptr;

namespace {

constexpr int WaitBoxWidth = 40;
constexpr std::size_t MaxWaitText = 255;

// The parts both boxes share: the dialog and its centred line of StatusText.
TStatusDialog* MakeStatusDialog(int height) {
    auto* box = new TStatusDialog(TRect(0, 0, 40, height), "Status");
    box->Options |= ofCentered;
    box->Options &= static_cast<std::uint16_t>(~ofBuffered);
    box->Flags &= static_cast<std::uint8_t>(~(wfMove | wfClose));
    box->Insert(new TParamText(TRect(2, 2, 38, 3), std::string(1, CenterMark) + "%s", 1));
    return box;
}

void ShowStatusDialog(TStatusDialog* box) {
    StatusText = "";
    StatusParam = TFormatParam(StatusText.c_str());
    box->SetData(&StatusParam);
    StatusBox = box;
    // With no desktop the box stays without an owner but is still StatusBox; CloseStatusBox then
    // deletes it directly.
    if (TProgram::DeskTop != nullptr) TProgram::DeskTop->Insert(box);
}

} // namespace

WaitBoxLayout WaitBoxGeometry(int textLength) {
    // Centred in 40 columns up to 37 characters, which still start at column 1 inside the
    // frame; from 38 on the centring would reach the frame, so the box widens to the length
    // and four, as it does past 40.
    if (textLength <= WaitBoxWidth - 3) {
        // 10 characters start at column 20 - 5 - 1 = 14, and 37 at 20 - 18 - 1 = 1.
        return {WaitBoxWidth, WaitBoxWidth / 2 - textLength / 2 - 1};
    }
    const int width = textLength + 4;
    // The column comes out as 1 for every length here: 38 characters give width 42 and 21 - 19 - 1
    // = 1.
    return {width, width / 2 - textLength / 2 - 1};
}

TDialog* MakeWaitBox(const std::string& text) {
    const std::string shown = text.substr(0, MaxWaitText);
    const int length = static_cast<int>(shown.size());
    const WaitBoxLayout layout = WaitBoxGeometry(length);
    auto* box = new TDialog(TRect(0, 0, layout.Width, 7), AppString(strPleaseWait));
    box->Options |= ofCentered;
    box->Flags &= static_cast<std::uint8_t>(~(wfMove | wfClose));
    box->Insert(
        new TStaticText(TRect(layout.TextColumn, 3, layout.TextColumn + length + 1, 4), shown));
    return box;
}

void OpenStatusBox() {
    // Opens are not counted: a second one is ignored, and the first CloseStatusBox closes the box
    // for both callers.
    if (StatusBox != nullptr) return;
    ShowStatusDialog(MakeStatusDialog(5));
}

void OpenProgressBox(std::int32_t total) {
    if (StatusBox != nullptr) return;
    TStatusDialog* box = MakeStatusDialog(7);
    box->Insert(new TProgressBar(TRect(5, 4, 34, 5), total));
    box->Insert(new TStaticText(TRect(2, 4, 4, 5), "0%"));
    box->Insert(new TStaticText(TRect(35, 4, 39, 5), "100%"));
    ShowStatusDialog(box);
}

void CloseStatusBox() {
    if (StatusBox == nullptr) return;
    TStatusDialog* box = StatusBox;
    // Cleared before the box is destroyed, so that StatusBox never points at a dying box.
    StatusBox = nullptr;
    if (box->Owner != nullptr) {
        box->Owner->Destroy(box);
    } else {
        delete box;
    }
}

void ShowStatus(const std::string& text) {
    StatusText = text;
    Message(StatusBox, evBroadcast, cmStatusRedraw, nullptr);
}
