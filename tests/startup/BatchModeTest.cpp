/*
 * Runs batch command lines against the small test tables and compares what they print, what they
 * return and what they write. Run sets the command line, gives the console an ENTER to read and
 * calls RunBatchCommand; the tests then look at the captured output, the global BatchResult and
 * the files on the scratch drive. The tables, the console and the command line are global too, so
 * SetUp sets the first two anew for each test. Some tests near the end call BatchResultLine and
 * BatchCode directly, without a run.
 */
#include "startup/BatchMode.h"

#include "recode/CodeTables.h"
#include "recode/RecodeFile.h"
#include "recode/TestTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/Console.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

class BatchModeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The runs must not depend on a TMP set outside. One test below sets its own.
        unsetenv("TMP");
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
        SetConsole(&Out, &In);
    }
    // Out and In are members of the fixture, so the console must let go of them before they are
    // destroyed.
    void TearDown() override { SetConsole(nullptr, nullptr); }

    // Returns the outcome instead of checking it, because some command lines here are expected to
    // lead to the interactive mode. Output of an earlier run is dropped, so Out holds just the
    // latest one.
    BatchOutcome Run(std::vector<std::string> params) {
        params.insert(params.begin(), "C:\\RUX.EXE");
        SetCommandLine(std::move(params));
        Out.str("");
        // Clears the end-of-input state a previous run may have left, since replacing the string
        // alone does not reset it.
        In.clear();
        In.str("\n");
        return RunBatchCommand();
    }

    ScratchDrive Drive{'T', DriveRole::Current};
    std::ostringstream Out;
    std::istringstream In;
};

// Compared in full, so a change to the wording of the help must be repeated here. The lines from
// "1 Alternative" to "5 UTF-8" depend on the loaded tables: other test tables need other lines.
const char* const Usage = "Tarvel v3.02\n"
                          "Command line options\n"
                          "\n"
                          "Usage: RUX302 /? for this help screen\n"
                          "       RUX302 /T <source> <target> <source code> <target code> "
                          "[/L:LF|/L:CRLF]\n"
                          "       RUX302 /G <directory> <mask> <source code|AUTO> <target code> "
                          "[/L:..]\n"
                          "recodes in place every file of the tree whose name matches the mask\n"
                          "       RUX302 /U [LIST | <number>]\n"
                          "undoes the last recoding (or the one of that number); LIST shows them\n"
                          "codes are numbers or names of supported codes:\n"
                          "1 - Alternative, and other from file CODES.RUX\n"
                          "with number 2, 3 etc., then UTF-8\n"
                          "1 Alternative\n"
                          "2 Two\n"
                          "3 Three\n"
                          "4 Low\n"
                          "5 UTF-8\n"
                          "/L:LF or /L:CRLF: the target gets Unix or DOS line ends\n"
                          "(without it they stay as they are). Characters that the\n"
                          "target code lacks are counted and reported. The exit code\n"
                          "is 0 when complete, else the number of the failure.\n"
                          "       RUX302 /T <source> <target> AUTO <target code>\n"
                          "AUTO detects the source code; a file whose code is not\n"
                          "clear is not recoded (exit code 17).\n"
                          "       RUX302 /R <source> <target>\n"
                          "repairs text that wrong conversions damaged and prints\n"
                          "the conversions it undid (exit code 18: none found).\n"
                          "       RUX302 [/D <2 drive letters>] -\n"
                          "interactive version of RUX\n"
                          "Drive letters choose 2 drives to show at start\n"
                          "Press ENTER...\n";

TEST_F(BatchModeTest, UsageWinsWhereverTheQuestionMarkStands) {
    // The help is asked for by a parameter that begins with "/?", in whichever place: first, after
    // "/T", or behind plain words. "/?help" counts as well.
    for (const std::vector<std::string>& params :
         {std::vector<std::string>{"/?"}, {"/T", "a.txt", "/?"}, {"x", "y", "/?"}, {"/?help"}}) {
        EXPECT_EQ(Run(params), BatchOutcome::Finished);
        EXPECT_EQ(Out.str(), Usage);
        // Run supplies one line end and nothing more, so the input is exhausted exactly when the
        // program has waited for ENTER.
        EXPECT_TRUE(In.eof() || In.peek() == EOF) << "ENTER was not read";
    }
}

TEST_F(BatchModeTest, OtherCommandLinesStartTheInteractiveMode) {
    // A batch command has to be the first parameter and match as a whole: "/T" after a file name
    // does not count, nor does "/TX". Nothing may be printed before the interactive mode starts.
    for (const std::vector<std::string>& params :
         {std::vector<std::string>{}, {"/D", "C", "A"}, {"a.txt", "/T"}, {"/TX", "a", "b"}}) {
        EXPECT_EQ(Run(params), BatchOutcome::Interactive);
        EXPECT_EQ(Out.str(), "");
    }
}

TEST_F(BatchModeTest, PrintsTheHeaderAndTheLineOfEachResult) {
    Drive.Write("a.txt", "\x80");
    const std::string a = Drive.Dos("a.txt");
    const std::string b = Drive.Dos("b.txt");
    struct BatchCase {
        std::vector<std::string> Params;
        std::string Header;
        std::string Line;
        // The line that names the file and the DOS error, printed between header and result. Cases
        // without such a line leave it out.
        std::string Reason = {};
    };
    // With both codes missing they are equal, so the answer is "same as source"; with one missing
    // it is "Unknown code". "6" is one past UTF-8, and "258" must not turn into code 2 by being
    // cut to a byte (258 - 256 = 2). DOS error 2 means that the file is not found, 3 that its
    // directory is not. A long path is shortened in the header but given whole in the error line.
    const std::vector<BatchCase> cases = {
        {{"/T", a, b, "1", "2"},
         "from T:\\a.txt (Alternative)\nto   T:\\b.txt (Two)\n",
         "Complete, press ENTER"},
        {{"/t", a, b, "two", "ALTERNATIVE"},
         "from T:\\a.txt (Two)\nto   T:\\b.txt (Alternative)\n",
         "Complete, press ENTER"},
        {{"/T", "a.txt", "b.txt", "1", "1"},
         "from a.txt (Alternative)\nto   b.txt (Alternative)\n",
         "Target code is same as source, press ENTER"},
        {{"/T", "a.txt", "b.txt", "1", "xyz"},
         "from a.txt (Alternative)\nto   b.txt ()\n",
         "Unknown code, press ENTER"},
        {{"/T", "a.txt", "b.txt", "1"},
         "from a.txt (Alternative)\nto   b.txt ()\n",
         "Unknown code, press ENTER"},
        {{"/T", "a.txt", "b.txt"},
         "from a.txt ()\nto   b.txt ()\n",
         "Target code is same as source, press ENTER"},
        {{"/T", "a.txt", "b.txt", "2x", "1"},
         "from a.txt ()\nto   b.txt (Alternative)\n",
         "Unknown code, press ENTER"},
        {{"/T", "a.txt", "b.txt", "6", "1"},
         "from a.txt ()\nto   b.txt (Alternative)\n",
         "Unknown code, press ENTER"},
        {{"/T", "a.txt", "b.txt", "258", "1"},
         "from a.txt ()\nto   b.txt (Alternative)\n",
         "Unknown code, press ENTER"},
        {{"/T", "none.txt", "b.txt", "1", "2"},
         "from none.txt (Alternative)\nto   b.txt (Two)\n",
         "Could not open source file, press ENTER",
         "Cannot open none.txt (DOS error 2).\n"},
        {{"/T", "a.txt", "no\\b.txt", "1", "2"},
         "from a.txt (Alternative)\nto   no\\b.txt (Two)\n",
         "Could not create target file, press ENTER",
         "Cannot create no\\b.txt (DOS error 3).\n"},
        {{"/T", "T:\\RECODE\\TEXTS\\LETTERS\\LETTER01.TXT", "", "1", "2"},
         "from T:\\...\\LETTER01.TXT (Alternative)\nto    (Two)\n",
         "Could not open source file, press ENTER",
         "Cannot open T:\\RECODE\\TEXTS\\LETTERS\\LETTER01.TXT (DOS error 3).\n"},
    };
    for (const BatchCase& c : cases) {
        EXPECT_EQ(Run(c.Params), BatchOutcome::Finished);
        EXPECT_EQ(Out.str(), "Translate\n" + c.Header + c.Reason + c.Line + "\n")
            << c.Params.size();
    }
    // The failing runs that follow must leave this target as it was.
    EXPECT_TRUE(Drive.Read("b.txt") == "\x81"); // from the second complete run
}

TEST_F(BatchModeTest, UnicodeLossesAndLineEnds) {
    // The tests' pivot code has U+0400 + k at byte 128 + k; code 5 is UTF-8.
    Drive.Write("a.txt", "\xD0\x80\r\n\xE2\x94\x80\xF0\x9F\x98\x80\n");
    // The first and last bytes of the upper half: U+0400 and U+047F, in UTF-8 D0 80 and D1 BF.
    Drive.Write("one.txt", "\x80\xFF");
    struct LineCase {
        std::vector<std::string> Params;
        std::string Tail;   // the lines after the header
        std::string Target; // its content; empty when none is made
        std::uint8_t Result;
    };
    // An unknown kind of line end is refused before a target is made, while a surplus word such as
    // "extra" is ignored.
    const std::vector<LineCase> cases = {
        {{"/T", "a.txt", "b.txt", "utf-8", "1"},
         "2 characters have no counterpart in Alternative\nComplete, press ENTER\n",
         "\x80\r\n??\n",
         rfDone},
        {{"/T", "a.txt", "b.txt", "5", "1", "/l:lf"},
         "2 characters have no counterpart in Alternative\nComplete, press ENTER\n",
         "\x80\n??\n",
         rfDone},
        {{"/T", "a.txt", "b.txt", "UTF8", "Alternative", "/L:CRLF"},
         "2 characters have no counterpart in Alternative\nComplete, press ENTER\n",
         "\x80\r\n??\r\n",
         rfDone},
        {{"/T", "one.txt", "b.txt", "1", "4"},
         "1 character has no counterpart in Low\nComplete, press ENTER\n",
         "A\xFF",
         rfDone},
        {{"/T", "one.txt", "b.txt", "1", "5", "/L:MAC"},
         "Line ends are /L:LF or /L:CRLF, press ENTER\n",
         "",
         BatchBadLineEnds},
        {{"/T", "one.txt", "b.txt", "1", "5", "extra"},
         "Complete, press ENTER\n",
         "\xD0\x80\xD1\xBF",
         rfDone},
        {{"/T", "none.txt", "b.txt", "1", "5"},
         "Cannot open none.txt (DOS error 2).\nCould not open source file, press ENTER\n",
         "",
         rfSourceOpen},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.Params[2] + " " + c.Params[3] + " " + c.Params[4]);
        // Needed for the cases that expect no target, since the one before may have written b.txt.
        static_cast<void>(dos::Erase(Drive.Dos("b.txt")));
        EXPECT_EQ(Run(c.Params), BatchOutcome::Finished);
        const std::string out = Out.str();
        // Finds where the header ends. The "from" line closes with a parenthesis as well, so the
        // search starts at "to   "; adding 2 steps over the parenthesis and the line end.
        const std::size_t header = out.find(")\n", out.find("to   ")) + 2;
        EXPECT_EQ(out.substr(header), c.Tail);
        EXPECT_EQ(BatchResult, c.Result);
        if (c.Target.empty())
            EXPECT_FALSE(Drive.Read("b.txt"));
        else
            EXPECT_TRUE(Drive.Read("b.txt") == c.Target);
    }
    // The loop skips the header, so it is checked here once for a source in UTF-8.
    EXPECT_EQ(Run({"/T", "a.txt", "b.txt", "5", "1"}), BatchOutcome::Finished);
    EXPECT_TRUE(Out.str().starts_with("Translate\nfrom a.txt (UTF-8)\nto   b.txt (Alternative)\n"));
    EXPECT_EQ(Run({"/?"}), BatchOutcome::Finished);
    EXPECT_EQ(BatchResult, rfDone);
}

TEST_F(BatchModeTest, MissingTmpDirectoryHasItsOwnLine) {
    Drive.Write("a.txt", "\x80");
    // T: exists but this directory does not, so creating the temporary file fails while source and
    // codes are in order.
    setenv("TMP", "T:\\NOTMP", 1);
    EXPECT_EQ(Run({"/T", "a.txt", "b.txt", "2", "3"}), BatchOutcome::Finished);
    // The environment belongs to the whole process and outlives this test.
    unsetenv("TMP");
    EXPECT_TRUE(
        Out.str().ends_with("\nCould not create temporary file in TMP directory, press ENTER\n"));
    EXPECT_FALSE(Drive.Read("b.txt"));
}

TEST_F(BatchModeTest, EveryResultHasItsLine) {
    // Asks for the lines directly, which also covers results that no run above brings about, such
    // as a short write, a read error or a source that changes during the recoding.
    const std::vector<std::pair<std::uint8_t, const char*>> lines = {
        {rfDone, "Complete, press ENTER"},
        {rfShortWrite, "Error writeng taget file, press ENTER"},
        {rfSameCode, "Target code is same as source, press ENTER"},
        {rfUnknownCode, "Unknown code, press ENTER"},
        {rfSourceOpen, "Could not open source file, press ENTER"},
        {rfTargetCreate, "Could not create target file, press ENTER"},
        {rfTempCreate, "Could not create temporary file in TMP directory, press ENTER"},
        {rfReplace, "Could not replace target file, press ENTER"},
        {rfReadError, "Error reading source file, press ENTER"},
        {rfSourceChanged, "Source file changed while it was recoded, press ENTER"},
    };
    for (const auto& [result, line] : lines)
        EXPECT_EQ(BatchResultLine(result), line);
}

TEST_F(BatchModeTest, CodesByNumberAndName) {
    // Code 4 must still be found by its number, and an empty parameter must not match the empty
    // name. The change is to a global table, which the next SetUp loads again.
    CodeNames[4] = ""; // as a CODES.RUX that announces more names than it holds
    // A number must consist of digits to its end, and a leading zero does no harm. The limit is
    // what fits in a byte: 255 is returned although no such code is loaded, so the caller has to
    // check that the code exists, while 256 gives 0. Names match in either case but not with a
    // trailing space.
    const std::vector<std::pair<std::string, int>> cases = {
        {"1", 1},     {"04", 4},    {"0", 0},      {"2x", 0}, {"255", 255}, {"256", 0},
        {"three", 3}, {"THREE", 3}, {"Three ", 0}, {"", 0},   {"-1", 0},
    };
    for (const auto& [param, code] : cases)
        EXPECT_EQ(BatchCode(param), code) << param;
}

TEST_F(BatchModeTest, WaitingForEnterEndsAtTheEndOfInput) {
    // Sets the command line itself, because Run would put an ENTER into the input.
    SetCommandLine({"", "/?"});
    In.clear();
    // With nothing to read, the wait must end at the end of the input; otherwise this call would
    // never return.
    In.str("");
    EXPECT_EQ(RunBatchCommand(), BatchOutcome::Finished);
}

} // namespace
