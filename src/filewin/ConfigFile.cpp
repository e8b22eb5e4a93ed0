#include "filewin/ConfigFile.h"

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
#include "tv/TPalette.h"
#include "tv/TProgram.h"

#include <cstring>
#include <memory>

std::string ConfigSpare;

namespace {

constexpr std::size_t HeaderSize = sizeof ConfigHeader - 1;
static_assert(HeaderSize == 24);

void ReportWriteError(std::int16_t status) {
    MessageBox(FormatStr(AppString(strConfigWriteError), {static_cast<long>(status)}),
               mfError | mfOKButton);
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

std::string ConfigFileName() {
    return ProgramBasePath() + ".CFG";
}

void SaveConfig(const std::string& fileName) {
    TDosStream s(fileName, stCreate);
    if (s.Status != stOk) {
        ReportWriteError(s.Status);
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
    if (s.Status != stOk) ReportWriteError(s.Status);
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
    TProgram* app = TProgram::Application;
    // A palette of another length belongs to another version: the built-in one stays.
    if (app != nullptr && !rec.Palette.empty() &&
        rec.Palette.size() == app->GetPalette().Bytes().size()) {
        app->GetPalette() = TPalette(rec.Palette);
        app->Redraw();
    }
}
