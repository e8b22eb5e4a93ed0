/*
 * Builds the text of a row on demand from the borrowed rows: the label padded to a common width,
 * the score aligned right, then the lines joined into one. The label width is measured once, in
 * the constructor, so labels that grow later would be cut. Each move of the focus also hands the
 * lines of that row to the pane by pointer.
 */
#include "recode/TCodePreviewList.h"

#include "recode/TCodePreviewLines.h"

#include <algorithm>
#include <cstdio>

namespace {

// A label longer than this is cut, so that the row keeps room for the text.
constexpr int MaxLabelColumn = 40;
// Counted from the end of the label: "-123.4" has 6 characters, so 3 spaces go before it.
constexpr int ScoreColumn = 9;
// The pilcrow of the screen's character set.
constexpr char LineEndMark = '\x14';

} // namespace

std::string PreviewScoreText(double score) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", score);
    return text;
}

std::string PreviewJoinedLines(const std::vector<std::string>& lines) {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) joined += LineEndMark;
        joined += lines[i];
    }
    return joined;
}

TCodePreviewList::TCodePreviewList(const TRect& bounds, TScrollBar* scrollBar,
                                   const std::vector<CodePreviewRow>& rows, TCodePreviewLines* pane)
    : TListViewer(bounds, 1, nullptr, scrollBar), Rows(rows), Pane(pane) {
    for (const CodePreviewRow& row : Rows)
        LabelColumn = std::max(LabelColumn, static_cast<int>(row.Label.size()));
    LabelColumn = std::min(LabelColumn, MaxLabelColumn);
    SetRange(static_cast<int>(Rows.size()));
    // With no rows the pane is never told anything and keeps its initial null.
    if (!Rows.empty()) FocusItem(0);
}

void TCodePreviewList::FocusItem(int item) {
    TListViewer::FocusItem(item);
    // An item outside the rows gives the pane null, which blanks it.
    if (Pane != nullptr)
        Pane->Show(item >= 0 && static_cast<std::size_t>(item) < Rows.size()
                       ? &Rows[static_cast<std::size_t>(item)].Lines
                       : nullptr);
}

std::string TCodePreviewList::GetText(int item, int maxLen) {
    if (item < 0 || static_cast<std::size_t>(item) >= Rows.size()) return {};
    const CodePreviewRow& row = Rows[static_cast<std::size_t>(item)];
    std::string text = row.Label.substr(0, static_cast<std::size_t>(LabelColumn));
    text.resize(static_cast<std::size_t>(LabelColumn), ' ');
    const std::string score = PreviewScoreText(row.Score);
    // A score of 9 or more characters still gets one space, so it never touches the label.
    text += std::string(
                static_cast<std::size_t>(std::max(ScoreColumn - static_cast<int>(score.size()), 1)),
                ' ') +
            score + "  " + PreviewJoinedLines(row.Lines);
    if (maxLen >= 0 && text.size() > static_cast<std::size_t>(maxLen))
        text.resize(static_cast<std::size_t>(maxLen));
    return text;
}
