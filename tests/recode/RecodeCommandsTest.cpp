#include "RecodeUiSupport.h"

#include "fileops/TTextViewWindow.h"
#include "recode/RecodeFile.h"
#include "recode/TCodePairDialog.h"
#include "recode/TCodeRadioButtons.h"
#include "recode/TViewCodeDialog.h"
#include "tv/KeyCodes.h"

#include <algorithm>

namespace {

class CodeDialogTest : public rctest::RecodeUiTest {};

// The code lists from left to right.
std::vector<TCodeRadioButtons*> CodeLists(TDialog* d) {
    std::vector<TCodeRadioButtons*> lists;
    d->ForEach([&lists](TView* v) {
        if (auto* r = dynamic_cast<TCodeRadioButtons*>(v)) lists.push_back(r);
    });
    std::sort(lists.begin(), lists.end(),
              [](TView* a, TView* b) { return a->Origin.X < b->Origin.X; });
    return lists;
}

TEST_F(CodeDialogTest, SizedForTheCodesWithTheSourceListFocused) {
    ASSERT_EQ(CodeCount, 4);
    auto* pair = new TCodePairDialog("Title", "Sub");
    auto* view = new TViewCodeDialog("Sub");
    EXPECT_EQ(pair->Size, TPoint(55, 13));
    EXPECT_EQ(view->Size, TPoint(35, 13));
    const auto pairLists = CodeLists(pair);
    ASSERT_EQ(pairLists.size(), 2u);
    ASSERT_EQ(CodeLists(view).size(), 1u);
    EXPECT_EQ(pairLists[0]->Size, TPoint(20, 4));
    EXPECT_EQ(pairLists[1]->Origin, TPoint(30, 5));
    EXPECT_EQ(CodeLists(view)[0]->Size, TPoint(25, 4));
    EXPECT_EQ(pairLists[0]->Strings,
              (std::vector<std::string>{"~A~lternative", "~T~wo", "~T~hree", "~L~ow"}));
    EXPECT_EQ(pair->Current, pairLists[0]);
    EXPECT_EQ(view->Current, CodeLists(view)[0]);
    EXPECT_EQ(CodeItemText(""), "");
    delete pair;
    delete view;
}

TEST_F(CodeDialogTest, EnterTakesTheMarkedCodesEscCancelsAsIsAnswersYes) {
    struct Case {
        std::vector<std::uint16_t> Keys;
        std::uint16_t Command;
        TCodePairData Data;
    };
    const std::vector<Case> cases = {
        {{kbEnter}, cmOK, {1, 2}},
        {{kbDown, kbTab, kbDown, kbEnter}, cmOK, {2, 3}},
        {{kbDown, kbEsc}, cmCancel, {1, 2}},
        {{kbTab, kbTab, kbTab, kbSpace}, cmYes, {1, 2}},
    };
    for (const Case& c : cases) {
        for (std::uint16_t k : c.Keys)
            App->Queue(k);
        TCodePairData data{1, 2};
        EXPECT_EQ(App->ExecuteDialog(new TCodePairDialog("T", "S"), &data), c.Command);
        EXPECT_EQ(data.Source, c.Data.Source);
        EXPECT_EQ(data.Target, c.Data.Target);
    }
    App->Queue(kbEnter);
    TViewCodeData one{3};
    EXPECT_EQ(App->ExecuteDialog(new TViewCodeDialog("S"), &one), cmOK);
    EXPECT_EQ(one.Source, 3);
}

class RecodeCurrentFileTest : public rctest::RecodeUiTest {};

TEST_F(RecodeCurrentFileTest, RecodesInPlaceLogsAndTellsTheDirectory) {
    const std::string text = AllBytes();
    Drive.Write("a.txt", text);
    Drive.Write("doc/b.txt", text);
    TargetCode = 2;
    Keys({kbEnter});
    RecodeCurrentFile("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("a.txt"), Mapped(text, TestFlip));
    Keys({kbDown, kbEnter, kbEnter}); // Two to Two, then the message
    RecodeCurrentFile("T:\\DOC\\B.TXT");
    EXPECT_EQ(Drive.Read("doc/b.txt"), text);
    EXPECT_EQ(SourceCode, 2);
    EXPECT_EQ(TargetCode, 2);
    EXPECT_EQ(Probe->Dirs, (std::vector<std::string>{"T:", "T:\\DOC"}));
    const std::vector<std::string> log = {
        "Change code of " + Logged("a.txt"),
        "from (Alternative) to (Two)",
        "Complete",
        "",
        "Change code of " + Logged("doc/b.txt"),
        "from (Two) to (Two)",
        "", // same codes: no result
    };
    EXPECT_EQ(LogLines(), log);
    EXPECT_TRUE(App->Showed("You have choosen the same codes !"));
    EXPECT_EQ(Drive.List(), (std::vector<std::string>{"a.txt", "data", "doc", "rux.log"}));
}

TEST_F(RecodeCurrentFileTest, CancelChangesNothing) {
    Drive.Write("a.txt", "\x80");
    TargetCode = 3;
    Keys({kbDown, kbEsc});
    RecodeCurrentFile("T:\\A.TXT");
    EXPECT_EQ(Drive.Read("a.txt"), "\x80");
    EXPECT_EQ(SourceCode, 1);
    EXPECT_EQ(TargetCode, 3);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_TRUE(Probe->Dirs.empty());
}

class ViewDecodedTest : public rctest::RecodeUiTest {
protected:
    std::vector<TTextViewWindow*> Viewers() {
        std::vector<TTextViewWindow*> windows;
        TProgram::DeskTop->ForEach([&windows](TView* v) {
            if (auto* w = dynamic_cast<TTextViewWindow*>(v)) windows.push_back(w);
        });
        return windows;
    }
    void UseTemp(const std::string& dir) {
        setenv("TEMP", dir.c_str(), 1);
        InitTempDir();
    }
};

TEST_F(ViewDecodedTest, APivotCodeFileIsShownItselfWithoutCopyOrLog) {
    Drive.Write("a.txt", "plain");
    Keys({kbEnter});
    ViewDecoded("T:\\A.TXT");
    ASSERT_EQ(Viewers().size(), 1u);
    EXPECT_EQ(Viewers()[0]->Title, "T:\\a.txt (Alternative)");
    EXPECT_FALSE(TempFilesMade);
    EXPECT_EQ(TempCounter, 0);
    EXPECT_TRUE(LogLines().empty());
    EXPECT_EQ(Drive.List(), (std::vector<std::string>{"a.txt", "data", "rux.log"}));
}

TEST_F(ViewDecodedTest, EachDecodedCopyGetsTheNextNumberInTemp) {
    const std::string text = AllBytes();
    Drive.Write("a.txt", text);
    std::filesystem::create_directory(Drive.Host("tmp"));
    UseTemp("T:\\TMP");
    SourceCode = 2;
    for (int i = 1; i <= 3; ++i) {
        Keys({kbEnter, kbEnter}); // the code, then the proposed name
        ViewDecoded("T:\\A.TXT");
        EXPECT_EQ(Drive.Read("tmp/rux" + std::to_string(i) + ".tmp"), Mapped(text, TestFlip));
    }
    EXPECT_EQ(Drive.List("tmp"), (std::vector<std::string>{"rux1.tmp", "rux2.tmp", "rux3.tmp"}));
    EXPECT_EQ(Drive.Read("a.txt"), text);
    EXPECT_TRUE(TempFilesMade);
    ASSERT_EQ(Viewers().size(), 3u);
    EXPECT_EQ(Viewers()[0]->Title, "T:\\a.txt (Two)");
    const std::vector<std::string> first = {"Translate", "from " + Logged("a.txt") + " (Two)",
                                            "to   " + Logged("tmp/rux1.tmp") + " (Alternative)",
                                            "Complete", ""};
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 15u);
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), first);
    EXPECT_EQ(log[12], "to   " + Logged("tmp/rux3.tmp") + " (Alternative)");
    std::string dir;
    ASSERT_EQ(dos::GetDir('T', dir), dos::deOk);
    EXPECT_EQ(dir, "T:\\TMP");
}

TEST_F(ViewDecodedTest, ACodeChosenForRecodingIsProposedForViewing) {
    Drive.Write("a.txt", "\x80");
    Keys({kbDown, kbDown, kbEnter}); // source Three
    RecodeCurrentFile("T:\\A.TXT");
    Keys({kbEnter, kbEnter});
    ViewDecoded("T:\\A.TXT");
    ASSERT_EQ(Viewers().size(), 1u);
    EXPECT_EQ(Viewers()[0]->Title, "T:\\a.txt (Three)");
    EXPECT_TRUE(Drive.Read("rux1.tmp"));
}

TEST_F(ViewDecodedTest, AMissingTempDirectoryOrTheFileItselfAsTargetEndsWithAMessage) {
    Drive.Write("a.txt", "\x80");
    SourceCode = 2;
    UseTemp("T:\\NOWHERE");
    Keys({kbEnter, kbEnter});
    ViewDecoded("T:\\A.TXT");
    EXPECT_TRUE(App->Showed("Cannot enter the directory"));

    UseTemp("");
    Keys({kbEnter});
    App->Type("A.TXT");
    Keys({kbEnter, kbEnter});
    ViewDecoded("T:\\A.TXT");
    EXPECT_TRUE(App->Showed("The decoded copy cannot"));
    EXPECT_EQ(Drive.Read("a.txt"), "\x80");
    EXPECT_TRUE(Viewers().empty());
    EXPECT_TRUE(LogLines().empty());
}

TEST(RecodeResultTextTest, EveryResultHasAMessage) {
    EXPECT_EQ(RecodeResultText(rfDone), "");
    EXPECT_EQ(RecodeResultText(rfShortWrite), "Error writing decoded file");
    for (std::uint8_t r = rfSameCode; r <= rfReadError; ++r)
        EXPECT_FALSE(RecodeResultText(r).empty()) << int(r);
}

} // namespace
