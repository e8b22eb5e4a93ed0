/*
 * Builds a dialog from a text and a word of option bits, runs it modally and answers the command
 * that ended it. All the overloads end in the MessageBoxRect that takes a finished string: the
 * printf-like ones format first, and those without a rectangle centre a 40 x 9 box first. The low
 * two bits choose the title, and the bits from 0x0100 up choose the buttons.
 */
#include "tv/MessageBox.h"

#include "tv/Commands.h"
#include "tv/TButton.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TProgram.h"
#include "tv/TStaticText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace {

// Formats into a fixed buffer: text beyond 1023 characters is cut, since the last byte holds the
// terminator.
std::string VFormat(const char* format, va_list args) {
    char buf[1024];
    std::vsnprintf(buf, sizeof buf, format, args);
    return buf;
}

// The group a box runs in: the desktop, or the whole application when asked.
TGroup* BoxOwner(std::uint16_t options) {
    // Without a desktop the application takes its place even when not asked for; the result is
    // null if that is missing too.
    if ((options & mfInsertInApp) != 0 || TProgram::DeskTop == nullptr)
        return TProgram::Application;
    return TProgram::DeskTop;
}

} // namespace

std::uint16_t MessageBoxRect(const TRect& r, const std::string& msg, std::uint16_t options) {
    static const char* const Titles[] = {"Warning", "Error", "Information", "Confirm"};
    static const char* const ButtonNames[] = {"~Y~es", "~N~o", "O~K~", "Cancel"};
    // Runs parallel to ButtonNames: entry i of both belongs to option bit 0x0100 << i, so the
    // order here must follow the mf button flags.
    static const std::uint16_t Commands[] = {cmYes, cmNo, cmOK, cmCancel};

    TGroup* owner = BoxOwner(options);
    if (owner == nullptr) return cmCancel;

    auto* dialog = new TDialog(r, Titles[options & 0x3]);
    dialog->Insert(new TStaticText(TRect(3, 2, dialog->Size.X - 2, dialog->Size.Y - 3), msg));

    // The buttons sit centred in one row above the bottom frame, two columns apart.
    std::vector<TButton*> buttons;
    // Starts at -2 because each button adds its width plus a gap, and the last one needs no gap.
    // Two buttons of 10 give 22, so in a box 40 wide they start at columns 9 and 21.
    int width = -2;
    // The first pass only creates and measures; positions can be set once the total width is
    // known.
    for (int i = 0; i < 4; ++i) {
        if ((options & (0x0100 << i)) == 0) continue;
        auto* b = new TButton(TRect(0, 0, 10, 2), ButtonNames[i], Commands[i], bfNormal);
        width += b->Size.X + 2;
        buttons.push_back(b);
    }
    int x = (dialog->Size.X - width) / 2;
    for (TButton* b : buttons) {
        dialog->Insert(b);
        b->MoveTo(x, dialog->Size.Y - 3);
        x += b->Size.X + 2;
    }
    dialog->SelectNext(false);

    const std::uint16_t result = owner->ExecView(dialog);
    delete dialog;
    return result;
}

std::uint16_t MessageBox(const std::string& msg, std::uint16_t options) {
    TRect r(0, 0, 40, 9);
    // Uses the same owner as MessageBoxRect will, so the box is centred in the group it runs in.
    // For an owner of 80 x 23 the box moves by 20 and 7.
    if (TGroup* owner = BoxOwner(options))
        r.Move((owner->Size.X - r.B.X) / 2, (owner->Size.Y - r.B.Y) / 2);
    return MessageBoxRect(r, msg, options);
}

std::uint16_t MessageBox(std::uint16_t options, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The finished text goes to the overload that does no formatting, so a percent sign produced
    // by an argument is not interpreted again.
    const std::string msg = VFormat(format, args);
    va_end(args);
    return MessageBox(msg, options);
}

std::uint16_t MessageBoxRect(const TRect& r, std::uint16_t options, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string msg = VFormat(format, args);
    va_end(args);
    return MessageBoxRect(r, msg, options);
}
