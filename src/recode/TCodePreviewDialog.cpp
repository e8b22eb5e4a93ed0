#include "recode/TCodePreviewDialog.h"

#include "recode/CodeTables.h"
#include "recode/FileDetection.h"
#include "recode/TCodePreviewLines.h"
#include "recode/TCodePreviewList.h"
#include "tv/Commands.h"
#include "tv/TButton.h"
#include "tv/TDeskTop.h"
#include "tv/TLabel.h"
#include "tv/TProgram.h"
#include "tv/TScrollBar.h"

#include <algorithm>

namespace {

constexpr int PreferredWidth = 76;
// Rows above and below the list and the pane: frame, subtitle, label, the blank row between
// list and pane, the buttons and the row above them.
constexpr int FixedRows = 8;

TRect Box(int left, int top, int width, int height) {
    return TRect(left, top, left + width, top + height);
}

TPoint DeskSize() {
    if (TProgram::DeskTop == nullptr) return {80, 23};
    return TProgram::DeskTop->Size;
}

// The list shows every row when the desktop has room, else it scrolls.
int ListRows(std::size_t count) {
    return std::clamp(static_cast<int>(count), 1,
                      std::max(1, DeskSize().Y - PreviewPaneHeight - FixedRows));
}

TRect PreviewBounds(std::size_t count) {
    return TRect(0, 0, std::min(PreferredWidth, DeskSize().X),
                 ListRows(count) + PreviewPaneHeight + FixedRows);
}

} // namespace

std::string PreviewVerdictText(const DetectResult& result) {
    if (result.Clear()) {
        // Codes that read the text alike are one answer.
        std::string names;
        for (const std::uint8_t code : result.Answers.front().Codes)
            names += (names.empty() ? "" : " = ") + CodeName(code);
        return names;
    }
    if (result.Verdict == DetectVerdict::Ascii)
        return "any code (" + DetectVerdictText(result) + ")";
    return "not clear: " + DetectVerdictText(result);
}

TCodePreviewDialog::TCodePreviewDialog(const std::string& subtitle, CodePreview preview)
    : TDialog(PreviewBounds(preview.Rows.size()), "Detect code"), Shown(std::move(preview)) {
    const int count = static_cast<int>(Shown.Rows.size());
    const int width = Size.X;
    const int listRows = ListRows(Shown.Rows.size());
    Options |= ofCentered;

    const int inner = width - 4;
    Insert(new TStaticText(Box(2, 1, inner, 1),
                           subtitle + ": " + PreviewVerdictText(Shown.Detection)));
    TScrollBar* bar = nullptr;
    if (count > listRows) {
        bar = new TScrollBar(Box(width - 3, 3, 1, listRows));
        Insert(bar);
    }
    auto* pane = new TCodePreviewLines(Box(2, listRows + 4, inner, PreviewPaneHeight));
    Rows = new TCodePreviewList(Box(2, 3, inner - 1, listRows), bar, Shown.Rows, pane);
    Insert(Rows);
    Insert(new TLabel(Box(2, 2, inner, 1), "~C~odes, best first", Rows));
    Insert(pane);
    const int buttons = listRows + PreviewPaneHeight + 5;
    Insert(new TButton(Box(2, buttons, 10, 2), "~U~se", cmOK, bfDefault));
    Insert(new TButton(Box(14, buttons, 10, 2), "Cancel", cmCancel, bfNormal));
    SelectNext(false);
}

void TCodePreviewDialog::HandleEvent(TEvent& event) {
    TDialog::HandleEvent(event);
    // A double click or Space on a row chooses it, as the default button does.
    if (event.What == evBroadcast && event.Message.Command == cmListItemSelected &&
        event.Message.InfoPtr == Rows && (State & sfModal) != 0) {
        ClearEvent(event);
        EndModal(cmOK);
    }
}

const CodePreviewRow* TCodePreviewDialog::FocusedRow() const {
    if (Rows == nullptr || Rows->Focused < 0 ||
        static_cast<std::size_t>(Rows->Focused) >= Shown.Rows.size())
        return nullptr;
    return &Shown.Rows[static_cast<std::size_t>(Rows->Focused)];
}
