#pragma once
/// The rows of the code preview: for each reading its label, its score and the start of the
/// file read that way. The pane below shows the first lines of the row in focus.

#include "recode/CodePreview.h"
#include "tv/TListViewer.h"

#include <string>
#include <vector>

class TCodePreviewLines;

class TCodePreviewList : public TListViewer {
public:
    /// The rows are not owned and outlive the list; so does the pane.
    TCodePreviewList(const TRect& bounds, TScrollBar* scrollBar,
                     const std::vector<CodePreviewRow>& rows, TCodePreviewLines* pane);

    void FocusItem(int item) override;
    std::string GetText(int item, int maxLen) override;

    /// The width of the label column.
    [[nodiscard]] int LabelWidth() const { return LabelColumn; }

private:
    const std::vector<CodePreviewRow>& Rows;
    TCodePreviewLines* Pane;
    int LabelColumn = 0;
};

/// "-123.4": a score as the preview shows it.
[[nodiscard]] std::string PreviewScoreText(double score);
/// The lines joined into one, each line end shown as a pilcrow.
[[nodiscard]] std::string PreviewJoinedLines(const std::vector<std::string>& lines);
