#pragma once
/// The preview of a file's codes: one row per reading, best first, with its score and the start
/// of the file read that way, and the first lines of the row in focus below. Enter, a double
/// click or "Use" chooses the row in focus (cmOK).

#include "recode/CodePreview.h"
#include "tv/TDialog.h"

#include <string>

class TCodePreviewList;

class TCodePreviewDialog : public TDialog {
public:
    /// Sized for the rows and centred on the desktop; the subtitle names the file.
    TCodePreviewDialog(const std::string& subtitle, CodePreview preview);

    void HandleEvent(TEvent& event) override;

    /// The row in focus; nullptr when there is none.
    [[nodiscard]] const CodePreviewRow* FocusedRow() const;
    [[nodiscard]] const CodePreview& Preview() const { return Shown; }
    [[nodiscard]] TCodePreviewList* List() const { return Rows; }

private:
    CodePreview Shown;
    TCodePreviewList* Rows = nullptr;
};

/// The lines of the first lines' pane.
inline constexpr int PreviewPaneHeight = 5;
/// What the preview says of a detection, after the file's name: "KOI8-R", "not clear: ...".
[[nodiscard]] std::string PreviewVerdictText(const DetectResult& result);
