#pragma once
/// One file of a file list.

#include "dos/FileId.h"
#include "tv/Objects.h"
#include "tv/TStr.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {
struct SearchRec;
}

class TFileEntry : public TObject {
public:
    TFileEntry() = default;
    /// Splits the found name at its last full stop; a directory found with an empty name part
    /// (such as "..") keeps its extension part as its name.
    explicit TFileEntry(const dos::SearchRec& rec);
    /// An entry whose memory is charged to the heap budget; null when the budget refuses it.
    [[nodiscard]] static TFileEntry* Budgeted(const dos::SearchRec& rec);
    ~TFileEntry() override;

    /// Name followed by extension, as the directory search returned it.
    [[nodiscard]] std::string FileName() const { return Name.str() + Ext.str(); }
    /// The directory, a backslash, the name and extension.
    [[nodiscard]] std::string PathIn(const std::string& dir) const;

    /// The host's name of the file (code page 866), split for the name and extension columns:
    /// an extension of more than three letters, or a leading full stop, stays in the name.
    void SetLongName(std::string_view hostName);
    /// The name and extension the list shows and sorts by: the long ones while the preferences
    /// show long names and the entry has one, else Name and Ext.
    [[nodiscard]] std::string_view ShownName() const;
    [[nodiscard]] std::string_view ShownExt() const;

    /// The mark that a tagged deletion leaves on the entry of a deleted file.
    void MarkDeleted();
    [[nodiscard]] bool IsMarkedDeleted() const;

    bool Tagged = false;
    TStr<8> Name;
    TStr<4> Ext; ///< with its leading full stop, empty when there is none
    std::uint8_t Attr = 0;
    std::int32_t Size = 0;
    std::uint32_t Time = 0; ///< packed DOS date and time, date in the upper 16 bits
    dos::FileId Id;         ///< the host entry the name was shown for
    /// The host's name in its two parts; empty when it is not known. Only the display uses
    /// them: every command names the file by its DOS name.
    std::string LongName, LongExt;

private:
    bool Charged = false;
};
