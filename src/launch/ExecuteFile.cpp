/*
 * Decides how a file is to be run and runs it as a child. PlanExecute turns the path into a
 * program and parameters, from the file itself or from its association. ExecuteFile refuses a plan
 * that does not fit, lets the user edit the parameters where the plan asks for it, wraps a batch
 * file in COMSPEC and calls dos::Exec between the application's Suspend and Resume. Failures and
 * exit codes are reported after Resume, because a message box needs the interface back.
 */
#include "launch/ExecuteFile.h"

#include "dos/Dos.h"
#include "launch/Associations.h"
#include "launch/TAssociation.h"
#include "launch/TChildScreen.h"
#include "resources/AppStrings.h"
#include "resources/StringKeys.h"
#include "tv/Commands.h"
#include "tv/FormatStr.h"
#include "tv/MessageBox.h"
#include "tv/TButton.h"
#include "tv/TDialog.h"
#include "tv/TInputLine.h"
#include "tv/TLabel.h"
#include "tv/TProgram.h"
#include "tv/TScreen.h"
#include "tv/TStaticText.h"
#include "tv/TStr.h"
#include "tv/ViewConstants.h"

#include <array>

namespace {

// One less than MaxParams, so a path handed over alone always fits; only an association's own
// parameters can make a plan too long.
constexpr std::size_t MaxPath = 79;
constexpr std::size_t MaxProgram = 80;
constexpr std::size_t MaxParams = 80;

std::string Cut(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, n));
}

std::string ExpandedExt(std::string_view path, std::string* expanded = nullptr) {
    // Cut again after the expansion, because a short relative path can grow past the limit.
    const std::string full = Cut(dos::FExpand(Cut(path, MaxPath)), MaxPath);
    std::string dir, name, ext;
    dos::FSplit(full, dir, name, ext);
    if (expanded != nullptr) *expanded = full;
    return ext;
}

void ReportTooLong() {
    MessageBox("The command line is longer than 80 characters.", mfError | mfOKButton);
}

} // namespace

bool IsExecutable(std::string_view path) {
    const std::string ext = ExpandedExt(path);
    return ext == ".EXE" || ext == ".COM" || ext == ".BAT";
}

TExecutePlan PlanExecute(std::string_view path) {
    TExecutePlan plan;
    const std::string ext = ExpandedExt(path, &plan.Path);
    plan.Batch = ext == ".BAT";
    // An executable file never reaches the association lookup. Its Params stay empty for the user
    // to fill in, which is why Ask is set.
    if (IsExecutable(plan.Path)) {
        plan.Found = true;
        plan.Ask = true;
        plan.Program = Cut(plan.Path, MaxProgram);
        return plan;
    }
    const TAssociation* association = FindAssociation(ext);
    if (association != nullptr) plan.Program = Cut(association->CommandText(), MaxProgram);
    // A missing association and one without a command both end here with Found still false; beyond
    // this line association cannot be null.
    if (plan.Program.empty()) return plan;
    plan.Found = true;
    plan.Ask = association->Prompt;
    // The command "EDIT /R" for C:\A.TXT gives the program "EDIT" and the parameters "/R
    // C:\A.TXT"; without a blank the path is the only parameter.
    const std::size_t blank = plan.Program.find(' ');
    const std::string params =
        blank == std::string::npos ? plan.Path : plan.Program.substr(blank + 1) + " " + plan.Path;
    // Must follow the building of params, which still reads the text behind the blank.
    if (blank != std::string::npos) plan.Program.resize(blank);
    // Cut short, the tail would hand the program another file's name (or none).
    plan.TooLong = params.size() > MaxParams;
    plan.Params = Cut(params, MaxParams);
    return plan;
}

std::uint16_t ExecuteProgramDialog(const std::string& program, std::string& params) {
    if (TProgram::Application == nullptr) return cmCancel;
    auto* d = new TDialog(TRect(0, 0, 50, 8), "Execute Program");
    d->Options |= ofCentered;
    d->Insert(new TStaticText(TRect(2, 2, 15, 3), " Executing:"));
    d->Insert(new TStaticText(TRect(15, 2, 48, 3), program));
    auto* line = new TInputLine(TRect(15, 3, 48, 4), static_cast<int>(MaxParams));
    d->Insert(line);
    d->Insert(new TLabel(TRect(2, 3, 15, 4), "~P~arameters", line));
    d->Insert(new TButton(TRect(12, 5, 24, 7), "~O~K", cmOK, bfDefault));
    d->Insert(new TButton(TRect(26, 5, 38, 7), "~C~ancel", cmCancel, bfNormal));
    line->Select();

    std::array<unsigned char, TStr<MaxParams>::RecordSize> rec{};
    TStr<MaxParams>(params).ToRecord(rec.data());
    const std::uint16_t result = TProgram::Application->ExecuteDialog(d, rec.data());
    // On Cancel the caller's parameters stay as they were.
    if (result == cmOK) params = TStr<MaxParams>::FromRecord(rec.data()).str();
    return result;
}

void ExecuteFile(std::string_view path) {
    TExecutePlan plan = PlanExecute(path);
    if (!plan.Found) {
        MessageBox(FormatStr(AppString(strNoAssociation), {plan.Path}), mfError | mfOKButton);
        return;
    }
    if (plan.TooLong) {
        ReportTooLong();
        return;
    }
    if (plan.Ask && ExecuteProgramDialog(plan.Program, plan.Params) != cmOK) return;

    std::string program = plan.Program;
    std::string params = plan.Params;
    if (plan.Batch) {
        program = Cut(dos::GetEnv("COMSPEC"), MaxProgram);
        params = "/c " + plan.Path + " " + params;
        // Checked anew because the wrapping adds four characters: with no parameters a path of 76
        // just fits (3 + 76 + 1 = 80), one of 77 is refused.
        if (params.size() > MaxParams) {
            ReportTooLong();
            return;
        }
    }

    TProgram* app = TProgram::Application;
    if (app != nullptr) app->Suspend();
    const dos::DosError error = dos::Exec(program, params);
    // The pause comes before Resume, while the child's output is still on the screen, and also
    // when Exec failed.
    TChildScreen& screen = TChildScreen::Current();
    screen.Write(AppString(strPressAnyKey));
    screen.WaitForKey();
    if (app != nullptr) app->Resume();

    if (error != dos::deOk) {
        // Without COMSPEC there is no program name to show: the batch file is what failed.
        const std::string shown = program.empty() ? plan.Path : program;
        MessageBox(FormatStr(AppString(strExecError), {static_cast<long>(error), shown}),
                   mfError | mfOKButton);
        return;
    }
    // Only the low byte counts: 0x0301 would be shown as 1.
    const int exitCode = dos::DosExitCode() & 0xFF;
    if (exitCode != 0)
        MessageBox(FormatStr(AppString(strExitCode), {exitCode}), mfInformation | mfOKButton);
}

// Suspends TScreen itself instead of the application, so it needs no application object. The
// command line is cut to 255 characters before "/C" is put in front.
void RunDosCommand(std::string_view commandLine) {
    // The caller is on its way out: the screen is given back and taken again, not redrawn.
    TScreen::Suspend();
    (void)dos::RunCommandProcessor("/C" + Cut(commandLine, 255));
    TScreen::Resume();
}
