// The real executable in a script: plain lines on standard output, the result as exit code.

#include "common/ScratchDrive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <vector>

namespace {

// An exit code of -1 means that there is none: the pipe did not open, or the program was ended by
// a signal.
struct RunResult {
    int ExitCode = -1;
    std::string Output;
};

// The environment variable wins over the path compiled in, so the same test program can be pointed
// at another build directory.
std::string BinaryDir() {
    const char* dir = std::getenv("RUX_BINARY_DIR");
    return dir != nullptr ? dir : RUX_BINARY_DIR_FALLBACK;
}

// Runs the program through the shell and waits for its end. The environment text stands before the
// command as an assignment, so it holds for that one run and not for the tests after it. Single
// quotes carry backslashes, "?" and "//" to the program unchanged; an argument must therefore hold
// no single quote itself.
RunResult RunRux(const std::vector<std::string>& arguments, const std::string& environment = "") {
    std::string command = environment + " " + BinaryDir() + "/rux";
    for (const std::string& argument : arguments)
        command += " '" + argument + "'";
    // With an empty input a prompt for ENTER meets the end of the file instead of blocking the
    // test. Errors join the output, so comparisons of the whole text cover both streams.
    command += " </dev/null 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    char buffer[4096];
    std::size_t got = 0;
    // The pipe is read to its end before pclose, because a child that still has output to write
    // could otherwise block or be stopped by the closed pipe.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.Output.append(buffer, got);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code; WEXITSTATUS has a meaning only after a
    // normal exit.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

TEST(ProcessTest, BatchRecodingInAScript) {
    ScratchDrive drive('T', DriveRole::Current);
    drive.Write("in.txt", "\xCF\xF0\xE8\xE2\xE5\xF2\r\n"); // "Привет" in Windows-1251
    // The codes are given by number here: 2 is Windows-1251 and 1 is Alternative, as the expected
    // output names them.
    const RunResult run = RunRux({"/T", "T:\\in.txt", "T:\\out.txt", "2", "1"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "Translate\n"
                          "from T:\\in.txt (Windows-1251)\n"
                          "to   T:\\out.txt (Alternative)\n"
                          "Complete, press ENTER\n");
    EXPECT_TRUE(drive.Read("out.txt") == "\x8F\xE0\xA8\xA2\xA5\xE2\r\n");
    // No escape character means no terminal control sequences in the output of a script.
    EXPECT_EQ(run.Output.find('\x1B'), std::string::npos);
}

TEST(ProcessTest, TheBatchModesExitCodeIsItsResult) {
    ScratchDrive drive('T', DriveRole::Current);
    // The dash and the Ukrainian letter are the two characters that KOI8-R lacks. They come out as
    // "-" and "i", are counted in the output, and still leave the exit code at 0. The single line
    // feed becomes CR LF through "/L:CRLF".
    drive.Write("in.txt", "\xD0\x9F\xD1\x80\xD0\xB8 \xE2\x80\x94 \xD1\x96\n"); // "При — і"
    const RunResult utf8 =
        RunRux({"/T", "T:\\in.txt", "T:\\out.txt", "UTF-8", "KOI8-R", "/L:CRLF"});
    EXPECT_EQ(utf8.ExitCode, 0);
    EXPECT_EQ(utf8.Output, "Translate\n"
                           "from T:\\in.txt (UTF-8)\n"
                           "to   T:\\out.txt (KOI8-R)\n"
                           "2 characters have no counterpart in KOI8-R\n"
                           "Complete, press ENTER\n");
    EXPECT_TRUE(drive.Read("out.txt") == "\xF0\xD2\xC9 - i\r\n");
    // Three refusals with codes of their own: the same code on both sides gives 2, an unknown code
    // name 3, and an input file that does not exist 4.
    EXPECT_EQ(RunRux({"/T", "T:\\in.txt", "T:\\out.txt", "2", "2"}).ExitCode, 2);
    EXPECT_EQ(RunRux({"/T", "T:\\in.txt", "T:\\out.txt", "2", "UTF-9"}).ExitCode, 3);
    EXPECT_EQ(RunRux({"/T", "T:\\none.txt", "T:\\out.txt", "2", "1"}).ExitCode, 4);
    EXPECT_EQ(RunRux({"/?"}).ExitCode, 0);
}

TEST(ProcessTest, AutoAndRepairTellTheirOutcomeByExitCode) {
    ScratchDrive drive('T', DriveRole::Current);
    // "Привет, мир" in KOI8-R, and in Windows-1251 read as KOI8-R and written as Windows-1251.
    drive.Write("koi8.txt", "\xF0\xD2\xC9\xD7\xC5\xD4, \xCD\xC9\xD2\r\n");
    // The first letter shows the damage: П is CF in Windows-1251, CF read as KOI8-R is о, and о
    // written in Windows-1251 is EE. The repair has to lead from EE back to CF.
    drive.Write("twice.txt", "\xEE\xCF\xD5\xC1\xC5\xD0, \xCB\xD5\xCF\r\n");
    drive.Write("ascii.txt", "plain\r\n");
    const RunResult clear = RunRux({"/T", "T:\\koi8.txt", "T:\\out.txt", "AUTO", "1"});
    EXPECT_EQ(clear.ExitCode, 0);
    EXPECT_NE(clear.Output.find("from T:\\koi8.txt (KOI8-R)\n"), std::string::npos) << clear.Output;
    // Pure ASCII gives AUTO nothing to tell the codes apart by, so the run ends with 17 and leaves
    // no output file behind.
    EXPECT_EQ(RunRux({"/T", "T:\\ascii.txt", "T:\\out2.txt", "auto", "1"}).ExitCode, 17);
    EXPECT_FALSE(drive.Exists("out2.txt"));
    const RunResult repair = RunRux({"/R", "T:\\twice.txt", "T:\\fixed.txt"});
    EXPECT_EQ(repair.ExitCode, 0);
    EXPECT_NE(repair.Output.find("Undoing: Windows-1251 read as KOI8-R\n"), std::string::npos)
        << repair.Output;
    EXPECT_TRUE(drive.Read("fixed.txt") == "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0\r\n");
    // A text that was not recoded twice has nothing to undo: the result is 18, again without an
    // output file.
    EXPECT_EQ(RunRux({"/R", "T:\\koi8.txt", "T:\\none.txt"}).ExitCode, 18);
    EXPECT_FALSE(drive.Exists("none.txt"));
}

TEST(ProcessTest, MissingCodeTablesStopAfterEnter) {
    ScratchDrive drive('T', DriveRole::Current);
    drive.Write("codes/CODES.RUX", "0\r\n");
    const RunResult missing = RunRux({"//T:", "/?"});
    EXPECT_EQ(missing.ExitCode, 0);
    EXPECT_EQ(missing.Output, "Could not open file TABLES.RUX\nPress ENTER\n");
    // An empty TABLES.RUX is enough to move the complaint on to CODES.RUX, which shows that the
    // tables are opened first.
    drive.Write("tables/TABLES.RUX", "");
    const RunResult codes = RunRux({"//T:\\tables", "/?"});
    EXPECT_EQ(codes.ExitCode, 0);
    EXPECT_EQ(codes.Output, "Could not open file CODES.RUX\nPress ENTER\n");
    // A recoding asked for and not done is no success for the script that asked.
    drive.Write("in.txt", "text");
    const RunResult batch = RunRux({"/T", "T:\\in.txt", "T:\\out.txt", "2", "3", "//T:"});
    EXPECT_EQ(batch.ExitCode, 3);
    EXPECT_EQ(batch.Output, "Could not open file TABLES.RUX\nPress ENTER\n");
    EXPECT_FALSE(drive.Read("out.txt"));
}

TEST(ProcessTest, MemoryGuardStopsTheStart) {
    // With a figure of 1000 bytes the start ends before the usage is printed; the message is the
    // whole output, and the exit code is still 0.
    const RunResult run = RunRux({"/?"}, "RUX_HEAP_BYTES=1000");
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Output, "Not enough memory for Pandrel variables\n");
}

TEST(ProcessTest, LongOptionsPrintPlainLinesWithoutTheInterface) {
    const RunResult version = RunRux({"--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Output, "RUX 3.02\n");

    const RunResult help = RunRux({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Output.starts_with("Tarvel v3.02\nCommand line options\n")) << help.Output;
    EXPECT_NE(help.Output.find("2 Windows-1251\n"), std::string::npos) << "the codes are listed";
    EXPECT_NE(help.Output.find("--version"), std::string::npos);
    EXPECT_EQ(help.Output.find("Press ENTER"), std::string::npos) << "nothing waits for ENTER";
    EXPECT_EQ(help.Output.find('\x1B'), std::string::npos) << "the terminal is not touched";

    // The second list puts the unknown option behind "/D", so a long option is noticed in later
    // places too. In both lists it is the last element, which is why the message can be built from
    // args.back().
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--colour"}, {"/D", "C", "--x"}}) {
        const RunResult unknown = RunRux(args);
        EXPECT_EQ(unknown.ExitCode, 2);
        EXPECT_EQ(unknown.Output,
                  "rux: unknown option " + args.back() + " (rux --help lists the options)\n");
    }
    // The usage of "/?" stays as it was, ENTER included.
    const RunResult usage = RunRux({"/?"});
    EXPECT_TRUE(usage.Output.ends_with("Drive letters choose 2 drives to show at start\n"
                                       "Press ENTER...\n"));
    EXPECT_EQ(usage.Output.find("--help"), std::string::npos);
}

TEST(ProcessTest, TheFilesOfABatchRecodingAreNoOptions) {
    ScratchDrive drive('T', DriveRole::Current);
    // Both file names begin with two dashes, one behind a drive and one bare. After "/T" they must
    // be taken as files, or the run would end with the message about an unknown option.
    drive.Write("--in.txt", "text\r\n");
    const RunResult run = RunRux({"/T", "T:\\--in.txt", "--out.txt", "1", "2"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_NE(run.Output.find("Complete, press ENTER"), std::string::npos) << run.Output;
}

} // namespace
