#include "filewin/ConfigFile.h"

#include "dos/OwnFiles.h"
#include "dos/SafeReplace.h"
#include "filewin/ConfigBlocks.h"
#include "filewin/ConfigFileFormat.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "launch/Associations.h"
#include "launch/TAssociationList.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "startup/services/ProgramPaths.h"
#include "tv/FormatStr.h"
#include "tv/MessageBox.h"
#include "tv/TDosStream.h"
#include "tv/TMemoryStream.h"
#include "tv/TPalette.h"
#include "tv/TProgram.h"

#include <cstring>
#include <memory>
#include <vector>

std::string ConfigSpare;

namespace {

constexpr std::size_t HeaderSize = sizeof ConfigHeader - 1;
static_assert(HeaderSize == 24);

// The status, and below it the sentence that names the file and the reason, when there is one.
void ReportWriteError(std::int16_t status, const std::string& reason = {}) {
    std::string text = FormatStr(AppString(strConfigWriteError), {static_cast<long>(status)});
    if (!reason.empty()) text += "\r" + reason;
    MessageBox(text, mfError | mfOKButton);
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

} // namespace

void SaveConfig(const std::string& fileName) {
    // The file is made whole in memory and takes the old one's place in one step: a full disk
    // or a failed flush leaves the old configuration, never a cut one the next start refuses.
    TMemoryStream s;
    s.Write(ConfigHeader, HeaderSize);
    StorePrefs(s, DisplayPrefs, ScreenLinesFlag);
    TStr<79>(ConfigSpare).StoreFixed(s);
    s.WriteStr(TProgram::Application != nullptr ? TProgram::Application->GetPalette().Bytes()
                                                : std::string());
    StoreAssociations(s);
    // Blocks stand after a list: without one they would be read as the list.
    if (Associations != nullptr) StoreConfigBlocks(s);
    if (s.Status != stOk) {
        ReportWriteError(s.Status);
        return;
    }
    // The numbers are those a stream would give: no file to write, or the writing failed.
    dos::SafeReplace replace;
    if (replace.Begin(fileName) != dos::deOk) {
        ReportWriteError(stInitError, replace.Message());
        return;
    }
    const std::vector<std::uint8_t>& bytes = s.Bytes();
    std::size_t written = 0;
    // A write that fails or falls short makes the commit fail.
    static_cast<void>(replace.Output().Write(bytes.data(), bytes.size(), written));
    if (replace.Commit() != dos::deOk) ReportWriteError(stWriteError, replace.Message());
}

void SaveProgramConfig() {
    std::string problem;
    const std::string fileName = OwnFileToWrite(dos::UserDir::Config, ".CFG", problem);
    if (fileName.empty()) {
        ReportWriteError(stInitError, "No place for the configuration: " + problem + ".");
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
    // Everything is read and checked before anything is taken over, so that a damaged file
    // changes nothing.
    TConfigRecord rec;
    if (!ReadConfigRecord(s, rec)) {
        ReportInvalid();
        return;
    }
    DisplayPrefs = rec.Prefs;
    SetExcludeAttr();
    ScreenLinesFlag = rec.ScreenLines;
    ConfigSpare = rec.Spare.str();
    if (rec.Associations) AdoptAssociations(std::move(rec.Associations));
    if (rec.Blocks.Undo) UndoStoreLimits = *rec.Blocks.Undo;
    TProgram* app = TProgram::Application;
    // A palette of another length belongs to another version: the built-in one stays.
    if (app != nullptr && !rec.Palette.empty() &&
        rec.Palette.size() == app->GetPalette().Bytes().size()) {
        app->GetPalette() = TPalette(rec.Palette);
        app->Redraw();
    }
}

void LoadUndoLimits() {
    for (const std::string& fileName : OwnFilesToRead(dos::UserDir::Config, ".CFG")) {
        TDosStream s(fileName, stOpenRead);
        if (s.Status != stOk) continue;
        RegisterAssociations();
        TConfigRecord rec;
        if (ReadConfigRecord(s, rec) && rec.Blocks.Undo) UndoStoreLimits = *rec.Blocks.Undo;
        return;
    }
}
