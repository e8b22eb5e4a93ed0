// Running files: the program and parameters composed, the child run with the interface
// suspended, and the boxes that report what happened.

#include "launch/ExecuteFile.h"

#include "LaunchTestSupport.h"

namespace {

using launchtest::LaunchTest;

// Shows how a path becomes a plan: an executable is its own program and asks for parameters, while
// any other file needs an association, whose flag decides about asking.
TEST_F(LaunchTest, PlanComposesProgramAndParameters) {
    Associate(".TXT", "EDIT.EXE");
    // Everything after the program name goes in front of the path: VIEW.EXE is run with "/R
    // T:\DOCS\A.DOC".
    Associate(".DOC", "VIEW.EXE /R", true);
    Associate(".", "PLAIN.EXE");
    // The 20 letters, a space and the path of 73 characters make 94, which is over the limit of
    // 80: the plan keeps the first 80 and sets TooLong.
    Associate(".LNG", "RUN.EXE " + std::string(20, 'a'));
    // An association with an empty command counts as none, so the plan for A.NUL is not found.
    Associate(".NUL", "");
    struct Case {
        std::string Path;
        bool Found, Ask, Batch;
        std::string Program, Params;
    };
    const std::string longPath = "T:\\" + std::string(62, 'D') + "\\ABC.LNG"; // 73 characters
    const Case cases[] = {
        {"t:\\docs\\a.exe", true, true, false, "T:\\DOCS\\A.EXE", ""},
        {"T:\\BIN\\GO.BAT", true, true, true, "T:\\BIN\\GO.BAT", ""},
        {"T:\\X.COM", true, true, false, "T:\\X.COM", ""},
        {"T:\\DOCS\\A.TXT", true, false, false, "EDIT.EXE", "T:\\DOCS\\A.TXT"},
        {"T:\\DOCS\\a.doc", true, true, false, "VIEW.EXE", "/R T:\\DOCS\\A.DOC"},
        {"T:\\MAKEFILE", true, false, false, "PLAIN.EXE", "T:\\MAKEFILE"},
        {longPath, true, false, false, "RUN.EXE",
         (std::string(20, 'a') + " " + longPath).substr(0, 80)},
        {"T:\\A.NUL", false, false, false, "", ""},
        {"T:\\A.PAS", false, false, false, "", ""},
    };
    for (const Case& c : cases) {
        const TExecutePlan plan = PlanExecute(c.Path);
        EXPECT_EQ(plan.Found, c.Found) << c.Path;
        EXPECT_EQ(plan.Ask, c.Ask) << c.Path;
        EXPECT_EQ(plan.Batch, c.Batch) << c.Path;
        EXPECT_EQ(plan.Program, c.Program) << c.Path;
        EXPECT_EQ(plan.Params, c.Params) << c.Path;
        EXPECT_EQ(plan.TooLong, c.Path == longPath) << c.Path;
    }
    EXPECT_TRUE(IsExecutable("t:\\a.exe"));
    // Only the last extension counts, so .EXE in the middle of a name does not make a program.
    EXPECT_FALSE(IsExecutable("T:\\A.EXE.TXT"));
}

TEST_F(LaunchTest, ProgramAsksForParametersRunsAndReportsItsExitCode) {
    MakeProgram("show", 3); // a Linux program appears as SHOW.EXE
    // All keys are queued first, because ExecuteFile returns only after its last box is closed.
    App->Type("hello");
    App->Queue(kbEnter); // the Execute Program dialog
    App->Queue(kbEnter); // the exit-code box
    ExecuteFile("T:\\SHOW.EXE");
    EXPECT_TRUE(App->Showed("Execute Program"));
    EXPECT_TRUE(App->Showed("T:\\SHOW.EXE"));
    EXPECT_EQ(Args(), "hello\n");
    EXPECT_EQ(Child.Written, "Press any key to return...");
    // One wait for a key, so that the program's output can be read before the interface comes
    // back.
    EXPECT_EQ(Child.KeyWaits, 1);
    EXPECT_TRUE(App->Showed("An exit code of 3 was returned"));
}

TEST_F(LaunchTest, AssociationWithoutPromptRunsAtOnceWithThePath) {
    MakeProgram("show", 0);
    MakeFile("a.txt");
    Associate(".TXT", "T:\\SHOW.EXE /R");
    ExecuteFile("T:\\A.TXT");
    // The T: path reaches the Linux program as a host path, while /R is passed on as it stands.
    EXPECT_EQ(Args(), "/R\n" + Drive.Host("a.txt") + "\n");
    EXPECT_TRUE(App->Screens.empty()); // no dialog, no box for exit code 0
    EXPECT_EQ(Child.KeyWaits, 1);
}

TEST_F(LaunchTest, FailuresShowTheirBoxes) {
    MakeProgram("show", 0);
    MakeFile("go.bat");
    Associate(".TXT", "T:\\MISSING.EXE");
    Associate(".LNG", "T:\\SHOW.EXE " + std::string(20, 'a'));
    struct Case {
        std::string Path;
        // One Enter closes the error box; a batch file takes another one before it, for the
        // parameter dialog.
        int Enters;
        std::string Box;
        std::string Name;
        // Whether a start is tried at all. If it is, the wait for a key comes even though the
        // program could not be started.
        bool Runs;
    };
    // Cut to the 80 characters of a command tail, these paths would name another file.
    const std::string longFile = "T:\\" + std::string(62, 'D') + "\\ABC.LNG";
    // The path has 3 + 70 + 6 = 79 characters and would fit by itself, but "/c " in front of it
    // makes 82.
    const std::string longBatch = "T:\\" + std::string(70, 'D') + "\\G.BAT";
    const Case cases[] = {
        {longFile, 1, "longer than 80", "", false},
        {longBatch, 2, "longer than 80", "", false},
        {"T:\\A.DOC", 1, "T:\\A.DOC has no association.", "", false},
        {"T:\\A.TXT", 1, "Error 2 executing", "T:\\MISSING.EXE", true},
        // Without COMSPEC a batch file cannot be started; the box names the batch file.
        {"T:\\GO.BAT", 2, "Error 2 executing", "T:\\GO.BAT", true},
    };
    for (const Case& c : cases) {
        App->Screens.clear();
        // The child screen serves all the cases, so its count starts again for each one.
        Child.KeyWaits = 0;
        for (int i = 0; i < c.Enters; ++i)
            App->Queue(kbEnter);
        ExecuteFile(c.Path);
        EXPECT_TRUE(App->Showed(c.Box, c.Name)) << c.Path;
        EXPECT_EQ(Child.KeyWaits, c.Runs ? 1 : 0) << c.Path;
        // Not even a tried start may have run a program: the file that MakeProgram's script writes
        // is missing.
        EXPECT_FALSE(Ran()) << c.Path;
    }
}

TEST_F(LaunchTest, CancelledDialogRunsNothing) {
    MakeProgram("show", 0);
    App->Queue(kbEsc);
    ExecuteFile("T:\\SHOW.EXE");
    EXPECT_FALSE(Ran());
    EXPECT_EQ(Child.KeyWaits, 0);
}

TEST_F(LaunchTest, BatchFileGoesToTheCommandProcessor) {
    // This script stands in as the command processor and records how it is called.
    MakeProgram("shell", 0);
    MakeFile("go.bat");
    ::setenv("COMSPEC", Drive.Host("shell").c_str(), 1);
    App->Type("X");
    App->Queue(kbEnter);
    ExecuteFile("T:\\GO.BAT");
    EXPECT_TRUE(App->Showed("T:\\GO.BAT")); // the dialog shows the batch file, not COMSPEC
    // Three separate arguments arrive: the switch, the batch file as a host path and the typed
    // parameter.
    EXPECT_EQ(Args(), "/c\n" + Drive.Host("go.bat") + "\nX\n");
}

TEST_F(LaunchTest, RunDosCommandDeletesThroughTheBuiltInProcessor) {
    MakeFile("rux1.tmp");
    MakeFile("rux22.tmp");
    MakeFile("keep.txt");
    // The fixture removes COMSPEC, so no outside command processor can do the deleting. The
    // pattern in capitals matches the small letters on the host.
    RunDosCommand("DEL T:\\RUX*.TMP");
    EXPECT_FALSE(Drive.Exists("rux1.tmp"));
    EXPECT_FALSE(Drive.Exists("rux22.tmp"));
    EXPECT_TRUE(Drive.Exists("keep.txt"));
    // A command run this way ends without the wait for a key.
    EXPECT_EQ(Child.KeyWaits, 0);
}

} // namespace
