#pragma once
/// The file list of the file dialog: matching files, then subdirectories (with a trailing
/// backslash) and the parent directory "..", in name order.

#include "tv/TListBox.h"

#include <cstdint>
#include <string>
#include <vector>

struct TSearchRec {
    std::uint8_t Attr = 0;
    std::uint32_t Time = 0;
    std::int32_t Size = 0;
    std::string Name;
};

class TFileList : public TListBox {
public:
    TFileList(const TRect& bounds, TScrollBar* scrollBar);

    std::string GetText(int item, int maxLen) override;
    void FocusItem(int item) override;
    /// Double click or Space on an entry: broadcast cmFileDoubleClicked to the dialog.
    void SelectItem(int item) override;
    /// Reads `dir` (ending in a backslash) for `wildCard`; an unreadable directory gives an
    /// empty list, never an error box.
    void ReadDirectory(const std::string& dir, const std::string& wildCard);
    [[nodiscard]] const TSearchRec* Entry(int item) const;

    std::vector<TSearchRec> Entries;
};
