/*
 * Builds a modal dialog with an input line, its label and two buttons, runs it on the desktop and
 * copies the text back unless it was cancelled. The text travels both ways through a
 * length-prefixed record, filled before ExecView and read after it. InputBox only works out a
 * centred rectangle and leaves the rest to InputBoxRect.
 */
#include "tv/InputBox.h"

#include "tv/Commands.h"
#include "tv/TButton.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TDrawBuffer.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TProgram.h"
#include "tv/TStr.h"

#include <algorithm>
#include <vector>

std::uint16_t InputBoxRect(const TRect& bounds, const std::string& title, const std::string& label,
                           std::string& s, int limit) {
    // Without a desktop there is nothing to run the dialog in; the caller sees a cancel and `s`
    // stays as it was.
    if (TProgram::DeskTop == nullptr) return cmCancel;
    // The record holds the length in one byte, so 255 is the most it can describe.
    limit = std::clamp(limit, 0, 255);
    auto* dialog = new TDialog(bounds, title);
    const TPoint size = dialog->Size;
    // The line is made before the label because the label takes a pointer to it. With a label
    // length of 4 the label spans columns 2 to 6 and the line starts at column 8.
    auto* line = new TInputLine(TRect(4 + CStrLen(label), 2, size.X - 3, 3), limit);
    dialog->Insert(line);
    dialog->Insert(new TLabel(TRect(2, 2, 3 + CStrLen(label), 3), label, line));
    // In a box 60 wide and 8 high, OK covers columns 36 to 45 and Cancel, moved by 12, columns 48
    // to 57, both on rows 4 and 5.
    TRect r(size.X - 24, size.Y - 4, size.X - 14, size.Y - 2);
    dialog->Insert(new TButton(r, "O~K~", cmOK, bfDefault));
    r.Move(12, 0);
    dialog->Insert(new TButton(r, "Cancel", cmCancel, bfNormal));
    dialog->SelectNext(false);

    const auto capacity = static_cast<std::size_t>(limit);
    // One byte more than the limit, for the length in front of the characters.
    std::vector<unsigned char> rec(capacity + 1);
    WriteLengthPrefixed(rec.data(), capacity, s);
    dialog->SetData(rec.data());

    const std::uint16_t result = TProgram::DeskTop->ExecView(dialog);
    if (result != cmCancel) {
        dialog->GetData(rec.data());
        s = ReadLengthPrefixed(rec.data(), capacity);
    }
    // The dialog must live until GetData has read it, so it is deleted only here, on both
    // outcomes.
    delete dialog;
    return result;
}

std::uint16_t InputBox(const std::string& title, const std::string& label, std::string& s,
                       int limit) {
    TRect r(0, 0, 60, 8);
    if (TProgram::DeskTop != nullptr)
        r.Move((TProgram::DeskTop->Size.X - r.B.X) / 2, (TProgram::DeskTop->Size.Y - r.B.Y) / 2);
    return InputBoxRect(r, title, label, s, limit);
}
