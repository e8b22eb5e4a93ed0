#include "filewin/ConfigFile.h"

#include "dos/OwnFiles.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "launch/Associations.h"
#include "launch/TAssociationList.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "startup/services/ProgramPaths.h"
#include "tv/MessageBox.h"
#include "tv/TDosStream.h"
#include "tv/TPalette.h"
#include "tv/TProgram.h"

#include <cstring>
#include <memory>

std::string ConfigSpare;

namespace {

constexpr std::size_t HeaderSize = sizeof ConfigHeader - 1;
static_assert(HeaderSize == 24);

// What went wrong, as the stream tells it: it could not be made, or a write failed or stopped
// short (a full disk).
std::string StreamProblem(const TStream& s) {
    if (s.ErrorInfo != 0) return dos::ErrorText(static_cast<dos::DosError>(s.ErrorInfo));
    if (s.Status == stWriteError) return "the disk is full";
    return "error " + std::to_string(s.Status);
}

void ReportWriteError(const std::string& path, const std::string& problem) {
    MessageBox("Cannot save the configuration to " + path + ": " + problem + ".",
               mfError | mfOKButton);
}

void ReportWriteError(const std::string& fileName, const TStream& s) {
    ReportWriteError(dos::PathForMessage(fileName), StreamProblem(s));
}

void ReportInvalid() {
    MessageBox(AppString(strConfigInvalid), mfError | mfOKButton);
}

// The 25-byte block: the preferences field by field, then the screen-lines flag.
void StorePrefs(TStream& s, const TDisplayPrefs& p, std::uint16_t screenLines) {
    p.Mask.StoreFixed(s);
    for (std::uint16_t w :
         {p.ShowHidden, p.SortKey, p.SortDirection, p.DisplayCase, p.DisplayFields, screenLines})
        s.WriteWord(w);
}

void LoadPrefs(TStream& s, TDisplayPrefs& p, std::uint16_t& screenLines) {
    p.Mask.LoadFixed(s);
    p.ShowHidden = s.ReadWord();
    p.SortKey = s.ReadWord();
    p.SortDirection = s.ReadWord();
    p.DisplayCase = s.ReadWord();
    p.DisplayFields = s.ReadWord();
    screenLines = s.ReadWord();
}

} // namespace

void SaveConfig(const std::string& fileName) {
    TDosStream s(fileName, stCreate);
    if (s.Status != stOk) {
        ReportWriteError(fileName, s);
        return;
    }
    s.Write(ConfigHeader, HeaderSize);
    StorePrefs(s, DisplayPrefs, ScreenLinesFlag);
    TStr<79>(ConfigSpare).StoreFixed(s);
    s.WriteStr(TProgram::Application != nullptr ? TProgram::Application->GetPalette().Bytes()
                                                : std::string());
    StoreAssociations(s);
    s.Flush();
    // A full disk leaves a file the next start refuses: the user has to know now.
    if (s.Status != stOk) ReportWriteError(fileName, s);
}

void SaveProgramConfig() {
    std::string problem;
    const std::string fileName = OwnFileToWrite(dos::UserDir::Config, ".CFG", problem);
    if (fileName.empty()) {
        MessageBox("Cannot save the configuration: " + problem + ".", mfError | mfOKButton);
        return;
    }
    SaveConfig(fileName);
}

void LoadProgramConfig() {
    for (const std::string& fileName : OwnFilesToRead(dos::UserDir::Config, ".CFG")) {
        std::uint8_t attr = 0;
        if (dos::GetFAttr(fileName, attr) != dos::deOk) continue;
        LoadConfig(fileName);
        return;
    }
}

void LoadConfig(const std::string& fileName) {
    TDosStream s(fileName, stOpenRead);
    if (s.Status != stOk) return;
    char header[HeaderSize];
    s.Read(header, HeaderSize);
    if (s.Status != stOk || std::memcmp(header, ConfigHeader, HeaderSize) != 0) {
        ReportInvalid();
        return;
    }
    // Everything is read before anything is taken over, so that a file that ends early
    // changes nothing.
    TDisplayPrefs prefs;
    std::uint16_t screenLines = 0;
    LoadPrefs(s, prefs, screenLines);
    TStr<79> spare;
    spare.LoadFixed(s);
    const std::string palette = s.ReadStr();
    if (s.Status != stOk) {
        ReportInvalid();
        return;
    }
    // A file saved while there was no list ends here.
    std::unique_ptr<TAssociationList> list;
    if (s.GetPos() < s.GetSize()) {
        list = std::make_unique<TAssociationList>(s);
        if (s.Status != stOk) {
            ReportInvalid();
            return;
        }
    }

    DisplayPrefs = prefs;
    SetExcludeAttr();
    ScreenLinesFlag = screenLines;
    ConfigSpare = spare.str();
    if (list) AdoptAssociations(std::move(list));
    TProgram* app = TProgram::Application;
    // A palette of another length belongs to another version: the built-in one stays.
    if (app != nullptr && !palette.empty() && palette.size() == app->GetPalette().Bytes().size()) {
        app->GetPalette() = TPalette(palette);
        app->Redraw();
    }
}
