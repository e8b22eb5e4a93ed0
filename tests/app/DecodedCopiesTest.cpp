/*
 * The tests fill a temporary directory with decoded copies and files that merely look like them,
 * then check which ones a clean-up removes. A copy goes only if this run remembered it, its name
 * fits the pattern, it lies in the directory being cleaned and its contents are unchanged.
 */
#include "AppTestSupport.h"

#include "recode/DecodedCopies.h"
#include "startup/services/ProgramPaths.h"
#include "tv/KeyCodes.h"

#include <vector>

namespace {

class DecodedCopiesTest : public apptest::AppFixture {
protected:
    void Write(const std::string& relative, const std::string& text) {
        Drive.Write(relative, text);
    }
    [[nodiscard]] std::vector<std::string> Names(const std::string& relative) const {
        return Drive.List(relative);
    }
    // A TEMP with a blank in it, files that match RUX*.TMP by name or by alias, and the copies
    // this run made: one as written, one changed since, one the user named otherwise.
    void MakeTemp() {
        Write("my temp/RUXDATA.TMP", "the user's data");
        Write("my temp/Rux Report Final.tmp", "the user's report");
        Write("my temp/rux7.tmp", "another run's copy");
        Write("my temp/rux1.tmp", "decoded");
        Write("my temp/rux2.tmp", "decoded");
        Write("my temp/notes.txt", "decoded");
        Write("elsewhere/rux3.tmp", "decoded");
        for (const char* copy : {"T:\\MY TEMP\\RUX1.TMP", "T:\\MYTEMP~1\\RUX2.TMP",
                                 "T:\\MY TEMP\\NOTES.TXT", "T:\\ELSEWHERE\\RUX3.TMP"})
            RememberDecodedCopy(copy);
        // Rewriting the file after it was remembered makes its contents differ from those noted,
        // so it must survive.
        Write("my temp/rux2.tmp", "decoded, then edited by the user");
        ::setenv("TEMP", "T:\\MY TEMP", 1);
        ::setenv("COMSPEC", "/bin/sh", 1);
        // TEMP takes effect only through this call, so it follows the setenv; TearDown repeats it
        // after unsetenv.
        InitTempDir();
    }
    void TearDown() override {
        ::unsetenv("TEMP");
        ::unsetenv("COMSPEC");
        InitTempDir();
        apptest::AppFixture::TearDown();
    }
    // In byte order, capitals before small letters, because the vectors are compared element by
    // element.
    const std::vector<std::string> Kept = {"RUXDATA.TMP", "Rux Report Final.tmp", "notes.txt",
                                           "rux2.tmp", "rux7.tmp"};
};

TEST_F(DecodedCopiesTest, OnlyTheCopiesThisRunMadeGoAndOnlyAsTheyWereWritten) {
    MakeTemp();
    EXPECT_EQ(DeleteDecodedCopies(TempDir()), 1);
    EXPECT_EQ(Names("my temp"), Kept);
    EXPECT_EQ(Names("elsewhere"), std::vector<std::string>{"rux3.tmp"});
}

TEST_F(DecodedCopiesTest, TheExitQuestionAnsweredYesDeletesThem) {
    MakeTemp();
    TempFilesMade = true;
    // The question is asked while the application is being destroyed, so the answer must already
    // be queued.
    Term->FeedKey('y');
    App.reset();
    EXPECT_EQ(Names("my temp"), Kept);
    EXPECT_EQ(Names("elsewhere"), std::vector<std::string>{"rux3.tmp"});
}

} // namespace
