// The recode engine outside the interface: what it reports becomes plain lines, a file that
// cannot be opened is given up without a question, and a lossy recoding goes on with a line.

#include "startup/services/TConsoleFeedback.h"

#include "common/ScratchDrive.h"
#include "recode/CodeChoice.h"
#include "recode/TRecodeEngine.h"
#include "startup/services/Console.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(ConsoleFeedback, ReportsAreLinesAndAMissingFileIsGivenUp) {
    ScratchDrive drive;
    drive.Write("a.txt", "data");
    std::ostringstream out;
    SetConsole(&out, nullptr);
    ResetCodeChoice();
    CopyOnly = true;
    {
        TConsoleFeedback feedback;
        TRecodeEngine engine(20, feedback);
        EXPECT_FALSE(engine.CopyFile("T:\\A.TXT", "T:\\A.TXT"));
        EXPECT_FALSE(engine.CopyFile("T:\\MISSING.TXT", "T:\\M.OUT"));
        EXPECT_TRUE(engine.CopyFile("T:\\A.TXT", "T:\\B.TXT"));
        EXPECT_EQ(feedback.AskRecodeAnyway("2 characters of A lost. Recode anyway?", true),
                  TRecodeFeedback::Answer::Yes);
    }
    SetConsole(nullptr, nullptr);
    ResetCodeChoice();
    EXPECT_EQ(out.str(), "Cannot copy T:\\A.TXT onto itself.\n"
                         "2 characters of A lost. Recode anyway? Yes\n");
    EXPECT_FALSE(drive.Read("m.out"));
    EXPECT_EQ(drive.Read("b.txt"), "data");
}

} // namespace
