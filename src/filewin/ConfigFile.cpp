#include "filewin/ConfigFile.h"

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
