/*
 * Checks how programs are started from DOS names, how their argument tail is split and translated,
 * what the command processor does, and how the environment and the heap budget are read. The
 * argument tests run a shell script that writes what it received to the file named by ARGS_OUT,
 * which is then read back through the host. Exec's result tells whether the program could be
 * started; its own exit code comes from DosExitCode afterwards.
 */
#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace {

class ExecTest : public ScratchDriveTest<'D', DriveRole::Current> {
protected:
    // A COMSPEC left behind would choose the command processor for later tests in the same
    // process.
    void TearDown() override {
        ::unsetenv("COMSPEC");
        ::unsetenv("ARGS_OUT");
    }

    // The execute right has to be added by hand, as a newly written file has none and Exec would
    // refuse it. A name with a space such as "show args" is reached by its alias, SHOWAR~1.EXE.
    void Script(const std::string& name, const std::string& body) {
        Drive.Write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod((Drive.Root / name).c_str(), 0755);
    }
};

TEST_F(ExecTest, RunsProgramsAndReturnsTheirExitCodes) {
    struct Case {
        std::string Program;
        std::string Tail;
        dos::DosError Error;
        // -1 when the program does not start; DosExitCode is then not looked at.
        int ExitCode;
    };
    // A program ended by a signal reports 128 plus the signal number: the shell that kills itself
    // with signal 9 gives 137.
    const std::vector<Case> cases = {
        {"/bin/true", "", dos::deOk, 0},
        {"/bin/false", "", dos::deOk, 1},
        {"C:\\BIN\\TRUE.EXE", "", dos::deOk, 0}, // an extensionless program shows as NAME.EXE
        {"FALSE.EXE", "", dos::deOk, 1},         // a bare name is looked up in PATH
        {"sh", "-c \"exit 7\"", dos::deOk, 7},
        {"sh", "-c \"kill -9 $$\"", dos::deOk, 137},
        {"NOSUCHPROGRAM.EXE", "", dos::deFileNotFound, -1},
        {"D:\\MISSING.EXE", "", dos::deFileNotFound, -1},
        {"D:\\PLAIN.TXT", "", dos::deAccessDenied, -1},
    };
    // It exists but has no execute right, hence access denied and not file not found.
    Drive.Write("plain.txt", "not a program");
    for (const Case& c : cases) {
        EXPECT_EQ(dos::Exec(c.Program, c.Tail), c.Error) << c.Program;
        if (c.ExitCode >= 0) {
            EXPECT_EQ(dos::DosExitCode(), c.ExitCode) << c.Program;
        }
    }
}

TEST_F(ExecTest, SplitsTheTailAndTurnsDosPathsIntoHostPaths) {
    Drive.Write("Long Data File.txt", "x");
    std::filesystem::create_directory(Drive.Root / "work");
    // printf repeats its format for each argument, so every word lands on a line of its own and a
    // wrong split shows.
    Script("show args", "pwd > \"$ARGS_OUT\"; printf '%s\\n' \"$@\" >> \"$ARGS_OUT\"");
    ::setenv("ARGS_OUT", (Drive.Root / "out.txt").c_str(), 1);
    ASSERT_EQ(dos::ChDir("D:\\WORK"), dos::deOk);
    // Quotes keep two words together and are removed. The alias of an existing file becomes its
    // host path, while the pattern and the switch pass unchanged. The last two bytes arrive as two
    // UTF-8 letters of two bytes each.
    ASSERT_EQ(dos::Exec("D:\\SHOWAR~1.EXE",
                        "plain  \"two words\" D:\\LONGDA~1.TXT ..\\long*.txt /x \x8F\xE0"),
              dos::deOk);
    EXPECT_EQ(dos::DosExitCode(), 0);
    EXPECT_EQ(Drive.Read("out.txt"), (Drive.Root / "work").string() + "\nplain\ntwo words\n" +
                                         (Drive.Root / "Long Data File.txt").string() +
                                         "\n..\\long*.txt\n/x\n\xD0\x9F\xD1\x80\n");
}

TEST_F(ExecTest, OnlyWordsInDosFormThatNameAPathBecomeHostPaths) {
    std::filesystem::create_directory(Drive.Root / "work");
    // Files named like the plain words exist on purpose: -n, notes and a.txt must stay as typed
    // because they have neither a drive nor a backslash, not because nothing was found.
    Drive.Write("work/-n", "x");
    Drive.Write("work/notes", "x");
    Drive.Write("work/a.txt", "x");
    Script("show args", "printf '%s\\n' \"$@\" > \"$ARGS_OUT\"");
    ::setenv("ARGS_OUT", (Drive.Root / "out.txt").c_str(), 1);
    ASSERT_EQ(dos::ChDir("D:\\WORK"), dos::deOk);
    // D:\NONE.TXT has the DOS form but names no file, so it stays as typed too.
    ASSERT_EQ(dos::Exec("D:\\SHOWAR~1.EXE", "-n notes a.txt .\\A.TXT d:a.txt D:\\NONE.TXT"),
              dos::deOk);
    const std::string work = (Drive.Root / "work").string();
    EXPECT_EQ(Drive.Read("out.txt"),
              "-n\nnotes\na.txt\n" + work + "/a.txt\n" + work + "/a.txt\nD:\\NONE.TXT\n");
}

TEST_F(ExecTest, BuiltInCommandProcessorDeletesByPattern) {
    for (const char* name : {"rux1.tmp", "RUX22.TMP", "keep.txt", "xrux.tmp", "rux3.tmp.bak"})
        Drive.Write(std::string("temp/") + name, "x");
    // DEL may follow /C directly or after a space, in either letter case. The pattern ignores case
    // as well, so both rux1.tmp and RUX22.TMP go.
    ASSERT_EQ(dos::RunCommandProcessor("/CDEL D:\\TEMP\\RUX*.TMP"), dos::deOk);
    EXPECT_EQ(dos::DosExitCode(), 0);
    EXPECT_FALSE(Drive.Exists("temp/rux1.tmp"));
    EXPECT_FALSE(Drive.Exists("temp/RUX22.TMP"));
    EXPECT_TRUE(Drive.Exists("temp/keep.txt"));
    EXPECT_TRUE(Drive.Exists("temp/xrux.tmp"));
    EXPECT_TRUE(Drive.Exists("temp/rux3.tmp.bak"));

    ASSERT_EQ(dos::RunCommandProcessor("/c del D:\\TEMP\\*.TXT"), dos::deOk);
    EXPECT_FALSE(Drive.Exists("temp/keep.txt"));
    // With nothing to delete the command still counts as run: the result is deOk and the failure
    // shows in the exit code.
    ASSERT_EQ(dos::RunCommandProcessor("/C DEL D:\\TEMP\\NONE*.*"), dos::deOk);
    EXPECT_EQ(dos::DosExitCode(), 1);
    EXPECT_EQ(dos::RunCommandProcessor("/C FORMAT C:"), dos::deFileNotFound);
    EXPECT_TRUE(Drive.Exists("temp/xrux.tmp"));
}

TEST_F(ExecTest, ComspecNamesTheCommandProcessor) {
    ::setenv("COMSPEC", "/bin/sh", 1);
    // The tail goes to the program COMSPEC names, so the shell sees its own -c and not a DOS
    // switch.
    ASSERT_EQ(dos::RunCommandProcessor("-c \"exit 3\""), dos::deOk);
    EXPECT_EQ(dos::DosExitCode(), 3);
}

TEST_F(ExecTest, TheEnvironmentReadsEmptyWhenUnset) {
    ::setenv("RUX_TEST_VALUE", "C:\\TEMP", 1);
    EXPECT_EQ(dos::GetEnv("RUX_TEST_VALUE"), "C:\\TEMP");
    ::unsetenv("RUX_TEST_VALUE");
    EXPECT_EQ(dos::GetEnv("RUX_TEST_VALUE"), "");
}

TEST(HeapBudgetTest, AccountsBudgetedMemory) {
    ::setenv("RUX_HEAP_BYTES", "10000", 1);
    dos::BudgetReset();
    EXPECT_EQ(dos::MemAvail(), 10000);
    EXPECT_EQ(dos::MaxAvail(), 10000);
    void* block = dos::BudgetAlloc(6000);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(dos::MemAvail(), 4000);
    EXPECT_TRUE(dos::LowMemory());
    // One byte more than the 4000 left; a refused request must take nothing from the budget.
    EXPECT_EQ(dos::BudgetAlloc(4001), nullptr);
    EXPECT_EQ(dos::MemAvail(), 4000);
    // BudgetCharge only books bytes and returns no memory. Its counterpart is BudgetRelease, while
    // a block from BudgetAlloc goes back through BudgetFree with the size it was taken with.
    EXPECT_TRUE(dos::BudgetCharge(4000));
    EXPECT_EQ(dos::MemAvail(), 0);
    EXPECT_FALSE(dos::BudgetCharge(1));
    dos::BudgetRelease(4000);
    dos::BudgetFree(block, 6000);
    EXPECT_EQ(dos::MemAvail(), 10000);
    EXPECT_FALSE(dos::LowMemory());

    // Text that is not a plain positive number, such as -5 or 12k, gives the default of 256 MiB;
    // 12k is not read as 12.
    for (const char* text : {"", "lots", "-5", "12k"}) {
        ::setenv("RUX_HEAP_BYTES", text, 1);
        dos::BudgetReset();
        EXPECT_EQ(dos::MemAvail(), 256LL * 1024 * 1024) << text;
    }
    ::unsetenv("RUX_HEAP_BYTES");
    dos::BudgetReset();
    EXPECT_EQ(dos::MemAvail(), 256LL * 1024 * 1024);
}

} // namespace
