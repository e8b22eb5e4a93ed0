/*
 * Derives the locations of data, temporary and own files from the program's path, the parameters
 * and the environment. SetDataDir and InitTempDir store their results in two strings that DataDir
 * and TempDir return, so those are empty until the setters have run. The other lookups store
 * nothing: each call works out ProgramBasePath again and then chooses between the program's
 * directory, an installed data directory and a user directory.
 */
#include "startup/services/ProgramPaths.h"

#include "dos/Dos.h"
#include "dos/WorkFile.h"
#include "startup/services/CommandLine.h"

#include <string_view>

namespace {

std::string DataDirText;
std::string TempDirText;

std::string Cut(std::string text, std::size_t limit) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// A failed attribute query counts as no file, and directories and volume labels are rejected, so a
// directory with the wanted name is not taken for the file.
bool IsPlainFile(const std::string& path) {
    std::uint8_t attr = 0;
    return dos::GetFAttr(path, attr) == dos::deOk &&
           (attr & (dos::faDirectory | dos::faVolumeID)) == 0;
}

// The executable's name looked up the way DOS looks up a program: the current directory first,
// then each directory of PATH in order.
std::string SearchPath(std::string_view fileName) {
    if (IsPlainFile(std::string(fileName))) return std::string(fileName);
    const std::string path = dos::GetEnv("PATH");
    std::size_t start = 0;
    // For "A;B" the passes start at 0 and 2, and the next start, 4, exceeds the size 3 and ends
    // the loop. Empty entries are skipped.
    while (start <= path.size()) {
        std::size_t end = path.find(';', start);
        if (end == std::string::npos) end = path.size();
        std::string candidate = path.substr(start, end - start);
        if (!candidate.empty()) {
            candidate = dos::WithFinalBackslash(candidate) + std::string(fileName);
            if (IsPlainFile(candidate)) return candidate;
        }
        start = end + 1;
    }
    return {};
}

// An installed copy keeps its data in share/rux beside the bin directory that holds it.
std::string InstalledDataDirOf(const std::string& programDir) {
    if (programDir.empty()) return {};
    return dos::WithFinalBackslash(dos::FExpand(programDir + "..\\SHARE\\RUX"));
}

} // namespace

const std::string& DataDir() {
    return DataDirText;
}

void SetDataDir() {
    std::string dir, name, ext;
    const std::string own = Cut(ParamStr(0), MaxProgramPath);
    DataDirText.clear();
    if (!own.empty()) {
        dos::FSplit(own, dir, name, ext);
        DataDirText = dir;
        const std::string installed = InstalledDataDirOf(dir);
        // Tables beside the program win over installed ones. When neither place has them, the
        // program's directory stays.
        if (!IsPlainFile(dir + "TABLES.RUX") && IsPlainFile(installed + "TABLES.RUX"))
            DataDirText = installed;
    }
    // Runs last so that a parameter overrides both directories found above, and a later one
    // overrides an earlier one. "//D:\TAB" gives "D:\TAB\".
    for (int i = 1; i <= ParamCount(); ++i) {
        const std::string& param = ParamStr(i);
        if (param.starts_with("//")) DataDirText = Cut(param.substr(2) + "\\", 255);
    }
}

const std::string& TempDir() {
    return TempDirText;
}

void InitTempDir() {
    // TEMP unset means TMPDIR, then /tmp; a host path there is the host's whatever the drive.
    // TEMP itself always gets one backslash more; a directory found for it gets one where needed.
    const std::string dir = dos::TemporaryDirectory("TEMP");
    // Comparing the result with the variable tells whether the directory came from TEMP itself,
    // which decides how the backslash is added.
    const bool given = dir == dos::GetEnv("TEMP");
    TempDirText = Cut(given ? dir + "\\" : dos::WithFinalBackslash(dir), 255);
}

std::string ProgramDataFile(std::string_view extension) {
    const std::string base = ProgramBasePath();
    const std::string beside = base + std::string(extension);
    // Without a base path the result is the bare extension, and no installed copy is looked for.
    if (base.empty() || IsPlainFile(beside)) return beside;
    std::string dir, name, ext;
    dos::FSplit(base, dir, name, ext);
    const std::string installed = InstalledDataDirOf(dir) + name + std::string(extension);
    return IsPlainFile(installed) ? installed : beside;
}

namespace {

// An explicit place is kept; only the automatic choice tests whether the program's directory is
// writable. Writing and reading both decide here, so they agree on the place as long as that test
// gives the same answer.
OwnFilePlace PlaceOf(OwnFilePlace place) {
    if (place != OwnFilePlace::AsTheProgramDirAllows) return place;
    return dos::ProgramDirWritable() ? OwnFilePlace::BesideTheProgram : OwnFilePlace::UserDir;
}

} // namespace

std::string OwnFileToWrite(dos::UserDir kind, std::string_view extension, std::string& problem,
                           OwnFilePlace place) {
    // Cleared first, so a message left from an earlier call cannot be taken for a failure of this
    // one.
    problem.clear();
    const std::string base = ProgramBasePath();
    if (base.empty()) {
        problem = "the program's own path is unknown";
        return {};
    }
    const std::string beside = base + std::string(extension);
    if (PlaceOf(place) == OwnFilePlace::BesideTheProgram) return beside;
    std::string dir, name, ext;
    dos::FSplit(base, dir, name, ext);
    // Passing true lets the directory be created; the reading counterpart passes false, so looking
    // for a file creates nothing.
    const std::string user = dos::UserDirPath(kind, name, true, problem);
    if (user.empty()) return {};
    return dos::WithFinalBackslash(user) + name + std::string(extension);
}

std::vector<std::string> OwnFilesToRead(dos::UserDir kind, std::string_view extension,
                                        OwnFilePlace place) {
    std::vector<std::string> files;
    const std::string base = ProgramBasePath();
    if (base.empty()) return files;
    if (PlaceOf(place) == OwnFilePlace::UserDir) {
        std::string dir, name, ext, problem;
        dos::FSplit(base, dir, name, ext);
        // A missing user directory is no error when reading: the problem text is dropped and only
        // the file beside the program is listed.
        const std::string user = dos::UserDirPath(kind, name, false, problem);
        if (!user.empty())
            files.push_back(dos::WithFinalBackslash(user) + name + std::string(extension));
    }
    files.push_back(base + std::string(extension));
    return files;
}

std::string ProgramBasePath() {
    std::string own = Cut(dos::ProgramPath(), MaxProgramPath);
    // Looking for the program by its own name: another program's file would give the wrong
    // resource file, log and manual.
    if (own.empty()) own = SearchPath("RUX.EXE");
    if (own.empty()) return {};
    // The search may return a bare name from the current directory, so the path is made absolute.
    // Expansion can lengthen it, hence the second cut.
    own = Cut(dos::FExpand(own), MaxProgramPath);
    std::string dir, name, ext;
    dos::FSplit(own, dir, name, ext);
    return dir + name;
}
