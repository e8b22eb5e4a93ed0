#pragma once
/// The dialog that asks for a file's new name and renames the file when OK is pressed, so that
/// a refused name keeps it open for another try.

#include "dos/FileId.h"
#include "tv/TDialog.h"
#include "tv/TStr.h"

#include <string>

class TInputLine;

class TRenameFileDialog : public TDialog {
public:
    /// The longest full path the dialog renames.
    static constexpr std::size_t MaxPathLength = 79;

    explicit TRenameFileDialog(const std::string& fullPath);

    /// For cmOK: renames OldPath to the typed name in the same directory, the name upper-cased
    /// as a DOS name, or exactly as typed while long names are shown; false (the dialog stays)
    /// with an error box when the name is the old one or DOS refuses.
    bool Valid(std::uint16_t command) override;

    TStr<79> OldPath;
    /// The entry OldPath was shown for: another entry under that name is not renamed.
    dos::FileId Id;
    /// Set when OldPath no longer named that entry: the list is to be read again.
    bool EntryGone = false;
    /// Up to 255 characters: a long name.
    TStr<255> NewName;
    TInputLine* NameLine = nullptr;
    /// Long names were shown when the dialog was made; the old one, in code page 866.
    bool LongName = false;
    std::string OldLongName;
};
