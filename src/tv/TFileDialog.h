#pragma once
/// The standard file dialog: a name line with history, the list of matching files and
/// subdirectories of the current directory, an info pane, and Open/OK/Replace/Clear/Cancel.
/// Typing a wildcard or a directory and pressing Enter lists it; a file name ends the dialog.

#include "tv/TDialog.h"

#include <cstdint>
#include <string>

class TFileInputLine;
class TFileList;

// Which buttons the dialog has.
inline constexpr std::uint16_t fdOKButton = 0x0001;
inline constexpr std::uint16_t fdOpenButton = 0x0002;
inline constexpr std::uint16_t fdReplaceButton = 0x0004;
inline constexpr std::uint16_t fdClearButton = 0x0008;
inline constexpr std::uint16_t fdHelpButton = 0x0010;
/// Do not read the directory in the constructor (the caller sets it up).
inline constexpr std::uint16_t fdNoLoadDir = 0x0100;

// The dialog's own commands and broadcasts.
inline constexpr std::uint16_t cmFileOpen = 1001;
inline constexpr std::uint16_t cmFileReplace = 1002;
inline constexpr std::uint16_t cmFileClear = 1003;
inline constexpr std::uint16_t cmFileInit = 1004;
/// Broadcast by the file list when its focus moves; info: the TSearchRec focused.
inline constexpr std::uint16_t cmFileFocused = 1007;
inline constexpr std::uint16_t cmFileDoubleClicked = 1008;

class TFileDialog : public TDialog {
public:
    TFileDialog(const std::string& wildCard, const std::string& title, const std::string& inputName,
                std::uint16_t options, std::uint8_t histId);

    /// The full path of the chosen file: the name typed, expanded against the dialog's
    /// directory, with the wildcard's extension when the name has none.
    void GetFileName(std::string& s) const;
    void HandleEvent(TEvent& event) override;
    /// The record is the name line's: a length byte and 79 character positions.
    std::size_t DataSize() override;
    void GetData(void* rec) override;
    void SetData(const void* rec) override;
    /// A wildcard or a directory lists it and refuses; a name answers true.
    bool Valid(std::uint16_t command) override;
    /// Reads the directory of the current wildcard into the list.
    void ReadDirectory();

    std::string WildCard;  ///< the name pattern, such as *.*
    std::string Directory; ///< full DOS form ending in a backslash
    TFileInputLine* FileName = nullptr;
    TFileList* FileList = nullptr;
};
