// The batch mode with the shipped code tables: AUTO as the source code, and the repair of "/R".

#include "startup/BatchMode.h"

#include "common/DriveMapping.h"
#include "common/ScratchDrive.h"
#include "recode/CodeTables.h"
#include "recode/RecodeFile.h"
#include "recode/RepairFile.h"
#include "recode/UnicodeMaps.h"
#include "startup/BatchDetect.h"
#include "startup/services/CommandLine.h"
#include "startup/services/Console.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

// The environment variable takes precedence over the directory fixed at build time, so the same
// test program can run against tables elsewhere.
std::string BinaryDir() {
    const char* dir = std::getenv("RUX_BINARY_DIR");
    return dir != nullptr ? dir : RUX_BINARY_DIR_FALLBACK;
}

// Numbers of the codes in the shipped tables. The expected output below ties them to their names,
// so a new order of the tables must be followed here.
constexpr std::uint8_t Windows1251 = 2;
constexpr std::uint8_t Koi8R = 3;

// "Привет, мир! Это письмо в кодировке Windows-1251." in Windows-1251.
const std::string Cp1251 = "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE \xEF\xE8\xF1\xFC"
                           "\xEC\xEE \xE2 \xEA\xEE\xE4\xE8\xF0\xEE\xE2\xEA\xE5 Windows-1251.\r\n";

// The bytes read as one code and written in another, through the shipped Unicode maps; a
// character the second code lacks becomes "?".
std::string Convert(const std::string& bytes, std::uint8_t readAs, std::uint8_t writtenAs) {
    // Both maps must be loaded, since the pointers are used unchecked. SetUp opens the tables
    // before a test calls this.
    const UnicodeMap& from = *UnicodeMapOf(readAs);
    const UnicodeMap& to = *UnicodeMapOf(writtenAs);
    std::string out;
    for (const char ch : bytes) {
        const auto b = static_cast<std::uint8_t>(ch);
        if (b < 128) {
            out += ch;
            continue;
        }
        // The position in the target map gives the byte. For example CF in Windows-1251 is U+041F,
        // which stands at index 112 in KOI8-R, so the result is 128 + 112 = F0.
        const auto at = std::find(to.begin(), to.end(), from[b - 128u]);
        out += at == to.end() ? '?' : static_cast<char>(128 + (at - to.begin()));
    }
    return out;
}

class BatchDetectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // TMP names the directory for temporary files, so a value from the machine running the
        // tests would change where they go.
        unsetenv("TMP");
        // S: is the build directory mapped by the Data member, which exists before SetUp runs.
        SetCommandLine({"", "//S:"});
        SetDataDir();
        ASSERT_EQ(OpenCodeTables(), CodeTablesFault::None);
        SetConsole(&Out, &In);
    }
    // The console holds pointers to Out and In, which are destroyed with the fixture soon after
    // this, so they must be taken back first.
    void TearDown() override { SetConsole(nullptr, nullptr); }

    // Runs one command line as if typed, with a single ENTER waiting. A failed assertion here
    // leaves Run but not the calling test.
    void Run(std::vector<std::string> params) {
        params.insert(params.begin(), "C:\\RUX.EXE");
        SetCommandLine(std::move(params));
        Out.str("");
        // A run may read up to the end of the input, and str() does not reset the stream's state,
        // so clear() is needed before the next ENTER can be read.
        In.clear();
        In.str("\n");
        ASSERT_EQ(RunBatchCommand(), BatchOutcome::Finished);
    }

    const DriveMapping Data{'S', BinaryDir()};
    ScratchDrive Drive{'T', DriveRole::Current};
    std::ostringstream Out;
    std::istringstream In;
};

TEST_F(BatchDetectTest, AutoRecodesFromTheCodeFoundAndLeavesAFileOfNoClearCode) {
    const std::string koi8 = Convert(Cp1251, Windows1251, Koi8R);
    Drive.Write("koi8.txt", koi8);
    // Two bytes are too little to decide on: they read as lowercase "аб" in KOI8-R and as capital
    // "СТ" in ISO 8859-5.
    Drive.Write("close.txt", "\xC1\xC2");
    Drive.Write("ascii.txt", "plain text\r\n");
    struct AutoCase {
        std::vector<std::string> Params;
        std::string Output;
        std::uint8_t Result;
        std::string Target; // empty when none is written
    };
    const std::vector<AutoCase> cases = {
        {{"/T", "koi8.txt", "out.txt", "AUTO", "Windows-1251"},
         "Translate\nfrom koi8.txt (KOI8-R)\nto   out.txt (Windows-1251)\nComplete, press ENTER\n",
         rfDone,
         Cp1251},
        {{"/t", "koi8.txt", "out.txt", "auto", "2"},
         "Translate\nfrom koi8.txt (KOI8-R)\nto   out.txt (Windows-1251)\nComplete, press ENTER\n",
         rfDone,
         Cp1251},
        // Found in the target code already: nothing to recode.
        {{"/T", "koi8.txt", "out.txt", "Auto", "KOI8-R"},
         "Translate\nfrom koi8.txt (KOI8-R)\nto   out.txt (KOI8-R)\n"
         "Target code is same as source, press ENTER\n",
         rfSameCode,
         ""},
        {{"/T", "close.txt", "out.txt", "AUTO", "1"},
         "Translate\nfrom close.txt (AUTO)\nto   out.txt (Alternative)\n"
         "Not recoded: the best two codes, KOI8-R and ISO 8859-5, score too close.\n"
         "Source code not clear, press ENTER\n",
         BatchCodeUnclear,
         ""},
        {{"/T", "ascii.txt", "out.txt", "AUTO", "1"},
         "Translate\nfrom ascii.txt (AUTO)\nto   out.txt (Alternative)\n"
         "Not recoded: it holds no letter beyond ASCII.\nSource code not clear, press ENTER\n",
         BatchCodeUnclear,
         ""},
        {{"/T", "none.txt", "out.txt", "AUTO", "1"},
         "Translate\nfrom none.txt (AUTO)\nto   out.txt (Alternative)\n"
         "Cannot open none.txt (DOS error 2).\nCould not open source file, press ENTER\n",
         rfSourceOpen,
         ""},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.Params[1] + " " + c.Params[3] + " " + c.Params[4]);
        // Removes the target of the case before, which would otherwise pass for output of this
        // one. The first time there is none, so the result is ignored.
        static_cast<void>(dos::Erase("out.txt"));
        Run(c.Params);
        EXPECT_EQ(Out.str(), c.Output);
        EXPECT_EQ(BatchResult, c.Result);
        if (c.Target.empty())
            EXPECT_FALSE(Drive.Read("out.txt"));
        else
            EXPECT_TRUE(Drive.Read("out.txt") == c.Target);
    }
    // None of the runs may have touched its source.
    EXPECT_TRUE(Drive.Read("koi8.txt") == koi8);
}

TEST_F(BatchDetectTest, RepairUndoesTheChainItPrintsOrFindsNone) {
    // Windows-1251 text read as KOI8-R and written as Windows-1251 again, once and twice.
    const std::string once = Convert(Cp1251, Koi8R, Windows1251);
    // The first letter shows the chain: CF reads as "о" in KOI8-R and is written as EE; EE then
    // reads as "Н" and is written as CD. The letters of this text all have a counterpart at each
    // step, so no "?" replaces one and the repair can restore the text byte for byte.
    const std::string twice = Convert(once, Koi8R, Windows1251);
    Drive.Write("once.txt", once);
    Drive.Write("twice.txt", twice);
    Run({"/R", "once.txt", "fixed.txt"});
    EXPECT_EQ(Out.str(), "Repair\nfrom once.txt\nto   fixed.txt\n"
                         "Undoing: Windows-1251 read as KOI8-R\n"
                         "The repaired text is in Windows-1251\nComplete, press ENTER\n");
    EXPECT_EQ(BatchResult, rfDone);
    EXPECT_TRUE(Drive.Read("fixed.txt") == Cp1251);

    // Source and target are the same file, so the source has to be read in full before it is
    // replaced.
    Run({"/r", "twice.txt", "twice.txt"}); // in place
    EXPECT_NE(Out.str().find("Undoing: Windows-1251 read as KOI8-R, twice\n"), std::string::npos)
        << Out.str();
    EXPECT_EQ(BatchResult, rfDone);
    EXPECT_TRUE(Drive.Read("twice.txt") == Cp1251);

    // Correct text is offered no repair; nothing is written.
    Drive.Write("good.txt", Cp1251);
    Run({"/R", "good.txt", "none.txt"});
    EXPECT_EQ(Out.str(), "Repair\nfrom good.txt\nto   none.txt\n"
                         "No chain of wrong conversions reads clearly better than the text as it "
                         "is.\nNo repair found, press ENTER\n");
    EXPECT_EQ(BatchResult, BatchNoRepair);
    EXPECT_FALSE(Drive.Exists("none.txt"));

    // A missing source ends with the same result and the same line as it does under "/T".
    Run({"/R", "missing.txt", "none.txt"});
    EXPECT_TRUE(Out.str().ends_with(
        "Cannot open missing.txt (DOS error 2).\nCould not open source file, press ENTER\n"));
    EXPECT_EQ(BatchResult, rfSourceOpen);
}

// The chain is found in the first 64 KiB; a byte past them that it cannot have made stops the
// repair, and the file stays as it was.
TEST_F(BatchDetectTest, AFileDamagedOtherwiseFurtherOnIsNotRepaired) {
    std::string text;
    // Whole copies are added until the text exceeds 70000 bytes, which puts the byte appended
    // below beyond the first 65536.
    while (text.size() <= 70000)
        text += Convert(Cp1251, Koi8R, Windows1251);
    text += "\x88"; // the euro sign of Windows-1251, which KOI8-R lacks
    Drive.Write("long.txt", text);
    Run({"/R", "long.txt", "long.txt"});
    EXPECT_EQ(BatchResult, rfNotRepairable);
    EXPECT_TRUE(Out.str().ends_with("Not repaired, press ENTER\n")) << Out.str();
    EXPECT_TRUE(Drive.Read("long.txt") == text);
    // The target is the source itself here, so a repair that stops halfway must leave neither a
    // changed file nor a temporary one behind.
    EXPECT_EQ(Drive.List(), std::vector<std::string>{"long.txt"});
}

} // namespace
