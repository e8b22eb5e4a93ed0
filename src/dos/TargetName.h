#pragma once
/// The file a write goes to, found once when the work is planned and written later (the engine
/// reads many files before it writes them). A copy into another directory is named by the
/// source's own host name, its long name and letter case: its DOS name there may be the alias
/// of an unrelated file ("long name other.text" and "long name zzz unrelated.text" can both be
/// LONGNA~1.TEX).

#include "dos/Dos.h"

#include <string>
#include <string_view>

namespace dos {

class TargetName {
public:
    /// The file a DOS path names, or the name a new file of that path is created with.
    [[nodiscard]] DosError ForPath(std::string_view dosPath);
    /// The entry of `destDir` that has the host name of the file `source` names (error 2 when
    /// the source is missing, 3 when the directory is).
    [[nodiscard]] DosError ForCopy(std::string_view source, std::string_view destDir);

    /// The target as messages and the log name it: for a copy, the directory and the source's
    /// host name in code page 866 (its DOS name where the page lacks a character of it).
    [[nodiscard]] const std::string& Path() const { return Shown; }
    /// An entry of that name is there now.
    [[nodiscard]] bool Exists() const;
    /// The target is the same host file as what a DOS path names (a link counts).
    [[nodiscard]] bool SameFileAs(std::string_view dosPath) const;
    [[nodiscard]] bool Valid() const { return !HostDir.empty(); }
    /// The host path of the target (its directory for a drive root); empty when not found.
    [[nodiscard]] std::string HostFile() const;

private:
    friend class SafeReplace;
    std::string Shown;
    std::string HostDir;
    std::string HostName; ///< empty for a drive root
};

} // namespace dos
