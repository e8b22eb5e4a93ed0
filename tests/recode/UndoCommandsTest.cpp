/*
 * Runs the undo commands as a user would, with keys queued before each command because its dialogs
 * read them while it runs. Each test recodes files on the scratch drive, which fills the undo
 * store there, then undoes through UndoLastRecoding or the history. The results are read back from
 * the files, the screens shown and the log. The codes, the store directory and the limits outlive
 * a command, so the fixture or the test sets them first.
 */
#include "recode/UndoCommands.h"

#include "RecodeUiSupport.h"
#include "recode/GroupCommands.h"
#include "recode/TRecodingHistoryDialog.h"
#include "recode/undo/UndoStore.h"
#include "tv/KeyCodes.h"

namespace {

class UndoCommandsTest : public rctest::RecodeUiTest {
protected:
    void SetUp() override {
        rctest::RecodeUiTest::SetUp();
        SetUndoStoreDirectory(Drive.Host(".store"));
        UndoStoreLimits = UndoLimits{};
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, so the store no longer points into the drive when
        // the base class cleans up.
        SetUndoStoreDirectory({});
        rctest::RecodeUiTest::TearDown();
    }
    // F4 on the file with the codes the dialog starts with.
    void EditCode(const std::string& name, std::uint8_t from, std::uint8_t to) {
        SourceCode = from;
        TargetCode = to;
        Keys({kbEnter});
        RecodeCurrentFile(Drive.Dos(name));
    }

    const std::string Text = AllBytes();
};

TEST_F(UndoCommandsTest, UndoRecodingRestoresTheLastRecodingLogsItAndTellsTheDirectory) {
    Drive.Write("doc/a.txt", Text);
    EditCode("doc/a.txt", 1, 2);
    ASSERT_EQ(Drive.Read("doc/a.txt"), Mapped(Text, TestFlip));
    // Forgets what the recoding itself reported, so that the comparison below sees only the undo.
    Probe->Dirs.clear();
    App->AnswerBoxes();
    UndoLastRecoding();
    EXPECT_EQ(Drive.Read("doc/a.txt"), Text);
    EXPECT_TRUE(App->Showed("1 of 1 file(s) restored."));
    EXPECT_EQ(Probe->Dirs, std::vector<std::string>{"T:\\DOC"});
    const std::vector<std::string> log = LogLines();
    // Without four lines, end() - 4 below would step before the start of the vector.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(log.end() - 4, log.end()),
              (std::vector<std::string>{"Undo change of code of " + LogPath("T:\\DOC\\A.TXT"),
                                        "back from (Two) to (Alternative)", "Complete", ""}));

    // The only operation is already undone, so a second undo must find none rather than restore it
    // twice.
    App->AnswerBoxes();
    UndoLastRecoding();
    EXPECT_TRUE(App->Showed("Nothing to undo."));
}

TEST_F(UndoCommandsTest, AChangedFileIsRestoredOnlyWhenTheUserSaysYes) {
    Drive.Write("a.txt", Text);
    EditCode("a.txt", 1, 3);
    // The content no longer matches what the recoding left, and this makes the undo ask first.
    Drive.Write("a.txt", "my own edit");
    // No to the question, then Enter on the report.
    Keys({kbTab, kbEnter, kbEnter});
    UndoLastRecoding();
    EXPECT_TRUE(App->Showed("T:\\A.TXT has changed since RUX"));
    EXPECT_EQ(Drive.Read("a.txt"), "my own edit");
    EXPECT_TRUE(App->Showed("0 of 1 file(s) restored."));
    // A log entry ends with an empty line, so the outcome is the last line but one.
    EXPECT_EQ(LogLines()[LogLines().size() - 2], "Not restored");
}

TEST_F(UndoCommandsTest, AGroupRecodingIsOneOperation) {
    auto files = std::make_unique<TFileCollection>();
    for (const char* name : {"a", "b", "c"}) {
        // Each file ends in its own letter, so a kept copy restored to the wrong name would show.
        Drive.Write(std::string(name) + ".txt", Text + name);
        files->Insert(Entry(std::string(1, static_cast<char>(name[0] - 32)), ".TXT", 260, true));
    }
    SourceCode = 1;
    TargetCode = 2;
    Keys({kbEnter});
    RecodeGroup("T:", *files, 0);
    ASSERT_EQ(Drive.Read("b.txt"), Mapped(Text, TestFlip) + "b");
    App->AnswerBoxes();
    UndoLastRecoding();
    for (const char* name : {"a", "b", "c"})
        EXPECT_EQ(Drive.Read(std::string(name) + ".txt"), Text + name) << name;
    EXPECT_TRUE(App->Showed("3 of 3 file(s) restored."));
}

TEST_F(UndoCommandsTest, TheHistoryListsNewestFirstAndUndoesTheChosenOne) {
    Drive.Write("a.txt", Text);
    Drive.Write("b.txt", Text);
    EditCode("a.txt", 1, 2);
    EditCode("b.txt", 1, 3);
    // Down to the older one, Undo, Enter on the report, then close the history.
    Keys({kbDown, kbEnter, kbEnter, kbEsc});
    ShowRecodingHistory();
    // Takes the first screen with the history, drawn before the undo changed the list.
    const auto shown = std::find_if(App->Screens.begin(), App->Screens.end(), [](auto& s) {
        return s.find("Recoding history") != std::string::npos;
    });
    ASSERT_NE(shown, App->Screens.end());
    const std::size_t b = shown->find("T:\\B.TXT");
    const std::size_t a = shown->find("T:\\A.TXT");
    ASSERT_NE(a, std::string::npos);
    // A smaller position in the screen text is nearer the top, so the later recoding of B comes
    // first.
    EXPECT_LT(b, a);
    EXPECT_NE(shown->find("Alternative>Three"), std::string::npos);
    EXPECT_EQ(Drive.Read("a.txt"), Text);
    EXPECT_EQ(Drive.Read("b.txt"), Mapped(Text, TestMirror));
    EXPECT_TRUE(App->Showed("Alternative>Two", "undone"));
}

TEST_F(UndoCommandsTest, ACopyOverAnExistingFileCanBeUndoneAndANewOneIsLeft) {
    LoadResources();
    Drive.Write("a.txt", Text);
    Drive.Write("b.txt", Text);
    Drive.Write("out/a.txt", "the file that was there");
    auto files = std::make_unique<TFileCollection>();
    files->Insert(Entry("A", ".TXT", 256, true));
    files->Insert(Entry("B", ".TXT", 256, true));
    SourceCode = 1;
    TargetCode = 2;
    App->Type("T:\\OUT");
    Keys({kbEnter, kbEnter});                                  // the destination, the codes
    const auto asked = KeysWhenShown("exists already", {'y'}); // Yes: replace out/a.txt
    CopyDecode("T:", *files, 0);
    App->OnModal = nullptr;
    // Only a.txt was in the destination, so the question comes once and b.txt is copied without
    // one.
    EXPECT_EQ(*asked, 1);
    ASSERT_EQ(Drive.Read("out/a.txt"), Mapped(Text, TestFlip));
    App->AnswerBoxes();
    UndoLastRecoding();
    // The count is of one file, not two: b.txt replaced nothing, so there is no old content to put
    // back and the new copy stays.
    EXPECT_TRUE(App->Showed("1 of 1 file(s) restored."));
    EXPECT_EQ(Drive.Read("out/a.txt"), "the file that was there");
    EXPECT_EQ(Drive.Read("out/b.txt"), Mapped(Text, TestFlip));
}

} // namespace
