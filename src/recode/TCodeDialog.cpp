/*
 * Routes two triggers, Shift+F4 and the button's command, to one preview routine, which marks the
 * code chosen there in the source list and moves the focus to it.
 */
#include "recode/TCodeDialog.h"

#include "recode/DetectCommands.h"
#include "recode/TSourceCodeButtons.h"
#include "tv/KeyCodes.h"
#include "tv/TButton.h"
#include "tv/TLabel.h"

TCodeDialog::TCodeDialog(const TRect& bounds, const std::string& title) : TDialog(bounds, title) {}

TSourceCodeButtons* TCodeDialog::InsertSourceList(const TRect& bounds) {
    Sources = new TSourceCodeButtons(bounds);
    Insert(Sources);
    Insert(new TLabel(TRect(bounds.A.X, bounds.A.Y - 1, bounds.B.X, bounds.A.Y),
                      "Choose source code", Sources));
    return Sources;
}

void TCodeDialog::InsertPreviewButton(int left, int top) {
    Insert(new TButton(TRect(left, top, left + PreviewButtonWidth, top + 2), "~P~review",
                       cmPreviewCodes, bfNormal));
}

void TCodeDialog::HandleEvent(TEvent& event) {
    // Taken before the base class sees the key, so that no control in focus can use it first.
    if (event.What == evKeyDown && event.KeyDown.KeyCode == kbShiftF4) {
        ClearEvent(event);
        Preview();
        return;
    }
    TDialog::HandleEvent(event);
    // A command that the base class has already cleared no longer matches here.
    if (event.What == evCommand && event.Message.Command == cmPreviewCodes) {
        ClearEvent(event);
        Preview();
    }
}

void TCodeDialog::Preview() {
    if (PreviewPath.empty() || Sources == nullptr) return;
    // Without a value the marked code and the focus stay as they are.
    if (const std::optional<std::uint8_t> code = PreviewCodes(PreviewPath)) {
        Sources->MarkCode(*code);
        Sources->Select();
    }
}
