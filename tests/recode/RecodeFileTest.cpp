#include "recode/RecodeFile.h"

#include "common/DriveMapping.h"
#include "recode/CodeTables.h"
#include "recode/TestTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <vector>

namespace {

// A file size limit stands in for a full disk while the object lives: writes past it come back
// short instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &OldAction);
        getrlimit(RLIMIT_FSIZE, &Saved);
        rlimit small = Saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        sigaction(SIGXFSZ, &OldAction, nullptr);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction OldAction {};
    rlimit Saved{};
};

class RecodeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TMP");
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
    }
    void TearDown() override { unsetenv("TMP"); }

    // The files of the drive's root besides the tables' directory.
    std::vector<std::string> RootFiles() const {
        std::vector<std::string> names = Drive.List();
        std::erase(names, "data");
        return names;
    }

    ScratchDrive Drive{'T', DriveRole::Current};
};

TEST_F(RecodeFileTest, EqualAndUnknownCodesTouchNothing) {
    Drive.Write("a.txt", "\x80\x81");
    struct CodeCase {
        std::uint8_t Source, Target, Result;
    };
    const std::vector<CodeCase> cases = {
        {1, 1, rfSameCode},    {0, 0, rfSameCode},    {7, 7, rfSameCode},    {0, 2, rfUnknownCode},
        {2, 0, rfUnknownCode}, {1, 6, rfUnknownCode}, {6, 1, rfUnknownCode}, {9, 3, rfUnknownCode},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(RecodeFile(Drive.Dos("a.txt"), Drive.Dos("b.txt"), c.Source, c.Target), c.Result)
            << int(c.Source) << " " << int(c.Target);
    }
    EXPECT_EQ(RootFiles(), std::vector<std::string>{"a.txt"});
}

TEST_F(RecodeFileTest, OnePassUsesTheTableOfTheNonPivotSide) {
    const std::string source = AllBytes() + "\r\n" + AllBytes();
    Drive.Write("src.txt", source);
    struct PassCase {
        std::uint8_t Source, Target;
        std::uint8_t (*Map)(std::uint8_t);
    };
    const std::vector<PassCase> cases = {
        {1, 2, TestFlip},
        {2, 1, TestFlip},
        {1, 3, TestMirror},
        {4, 1, [](std::uint8_t b) { return b; }},
        {1, 4, [](std::uint8_t b) { return b == 128 ? std::uint8_t('A') : b; }},
    };
    for (const PassCase& c : cases) {
        ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos("out.txt"), c.Source, c.Target),
                  rfDone);
        EXPECT_TRUE(Drive.Read("out.txt") == Mapped(source, c.Map))
            << int(c.Source) << int(c.Target);
    }
    EXPECT_TRUE(Drive.Read("src.txt") == source);
}

TEST_F(RecodeFileTest, BlockBoundariesAndEmptyFiles) {
    for (std::size_t size : {std::size_t(0), std::size_t(1), RecodeBlockSize - 1, RecodeBlockSize,
                             RecodeBlockSize + 1, 3 * RecodeBlockSize + 7}) {
        std::string source;
        for (std::size_t i = 0; i < size; ++i)
            source += static_cast<char>(128 + i % 128);
        Drive.Write("in.txt", source);
        ASSERT_EQ(RecodePass(Drive.Dos("in.txt"), Drive.Dos("out.txt"), 0), rfDone) << size;
        EXPECT_TRUE(Drive.Read("out.txt") == Mapped(source, TestFlip)) << size;
    }
}

TEST_F(RecodeFileTest, TwoPassesEqualTwoSeparateRecodingsAndLeaveNoTemporaryFile) {
    Drive.Write("tmp/keep", "");
    Drive.Write("src.txt", AllBytes());
    ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos("via.txt"), 2, 1), rfDone);
    ASSERT_EQ(RecodeFile(Drive.Dos("via.txt"), Drive.Dos("expected.txt"), 1, 3), rfDone);

    setenv("TMP", Drive.Dos("tmp").c_str(), 1);
    ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos("out.txt"), 2, 3), rfDone);
    EXPECT_TRUE(Drive.Read("out.txt") == Drive.Read("expected.txt"));
    EXPECT_EQ(Drive.List("tmp"), std::vector<std::string>{"keep"});
    // A new target may have the very name of the file written beside it.
    ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos("ruxtmp.txt"), 2, 3), rfDone);
    EXPECT_TRUE(Drive.Read("ruxtmp.txt") == Drive.Read("expected.txt"));
}

TEST_F(RecodeFileTest, TwoPassesWithoutTmpUseTheRootAndKeepAnExistingRuxTmp) {
    Drive.Write("RUX.TMP", "the user's own");
    Drive.Write("src.txt", AllBytes());
    ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos("out.txt"), 2, 3), rfDone);
    EXPECT_TRUE(Drive.Read("out.txt") ==
                Mapped(AllBytes(), [](std::uint8_t b) { return TestMirror(TestFlip(b)); }));
    EXPECT_TRUE(Drive.Read("RUX.TMP") == "the user's own");
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"RUX.TMP", "out.txt", "src.txt"}));
}

TEST_F(RecodeFileTest, FailuresGetTheirOwnResultAndTouchNoFile) {
    Drive.Write("src.txt", "\x80");
    struct FailureCase {
        const char* What;
        std::string Source, Target, Tmp;
        std::uint8_t Codes[2];
        std::uint8_t Result;
    };
    const std::vector<FailureCase> cases = {
        {"missing source", Drive.Dos("none.txt"), Drive.Dos("out.txt"), "", {1, 2}, rfSourceOpen},
        {"missing source, two passes",
         Drive.Dos("none.txt"),
         Drive.Dos("out.txt"),
         "",
         {2, 3},
         rfSourceOpen},
        {"target in a missing directory",
         Drive.Dos("src.txt"),
         Drive.Dos("no/out.txt"),
         "",
         {1, 2},
         rfTargetCreate},
        {"missing TMP directory",
         Drive.Dos("src.txt"),
         Drive.Dos("out.txt"),
         Drive.Dos("notmp"),
         {2, 3},
         rfTempCreate},
    };
    for (const FailureCase& c : cases) {
        if (c.Tmp.empty())
            unsetenv("TMP");
        else
            setenv("TMP", c.Tmp.c_str(), 1);
        EXPECT_EQ(RecodeFile(c.Source, c.Target, c.Codes[0], c.Codes[1]), c.Result) << c.What;
        EXPECT_EQ(RootFiles(), std::vector<std::string>{"src.txt"}) << c.What;
        EXPECT_TRUE(Drive.Read("src.txt") == "\x80") << c.What;
    }
}

TEST_F(RecodeFileTest, ShortWriteToANewTargetIsReported) {
    const DriveMapping devices('F', "/dev");
    Drive.Write("src.txt", std::string(3 * RecodeBlockSize, '\x80'));
    EXPECT_EQ(RecodeFile(Drive.Dos("src.txt"), "F:\\full", 1, 2), rfShortWrite);
}

TEST_F(RecodeFileTest, TwoPassesReplaceTheTargetOnlyWhenTheSourceWasReadWhole) {
    // A file size limit stands in for a full disk. The temporary file never grows past one
    // round (100 blocks), so a limit below that fails the first pass, and a limit above it fails
    // only the second one.
    struct LimitCase {
        const char* What;
        bool OldTarget;
        std::size_t Limit;
        std::size_t SourceSize;
        std::uint8_t Result;
        std::size_t Written; // 0: the target is as it was before
    };
    const std::vector<LimitCase> cases = {
        {"first pass fails, old target", true, 2 * RecodeBlockSize + 100, 4 * RecodeBlockSize,
         rfShortWrite, 0},
        {"first pass fails, no target", false, 2 * RecodeBlockSize + 100, 4 * RecodeBlockSize,
         rfShortWrite, 0},
        {"second pass fails, old target", true, 110 * RecodeBlockSize + 9, 150 * RecodeBlockSize,
         rfShortWrite, 110 * RecodeBlockSize + 9},
    };
    for (const LimitCase& c : cases) {
        std::string source;
        for (std::size_t i = 0; i < c.SourceSize; ++i)
            source += static_cast<char>(0x80 | (i & 0x7F));
        Drive.Write("src.txt", source);
        if (c.OldTarget) Drive.Write("out.txt", "old target");
        std::uint8_t result = 0;
        {
            const FileSizeLimit limit(c.Limit);
            result = RecodeFile(Drive.Dos("src.txt"), Drive.Dos("out.txt"), 2, 3);
        }

        EXPECT_EQ(result, c.Result) << c.What;
        std::vector<std::string> files = {"src.txt"};
        if (c.Written > 0) {
            const std::string recoded =
                Mapped(source, [](std::uint8_t b) { return TestMirror(TestFlip(b)); });
            EXPECT_TRUE(Drive.Read("out.txt") == recoded.substr(0, c.Written)) << c.What;
        } else if (c.OldTarget) {
            EXPECT_TRUE(Drive.Read("out.txt") == "old target") << c.What;
        }
        if (c.OldTarget || c.Written > 0) files = {"out.txt", "src.txt"};
        EXPECT_EQ(RootFiles(), files) << c.What;
        static_cast<void>(dos::Erase(Drive.Dos("out.txt")));
    }
}

TEST_F(RecodeFileTest, InPlaceRecodingForEveryNameOfTheFile) {
    Drive.Write("sub/Long Letter Name.txt", "");
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst(Drive.Dos("sub/*.*"), dos::faArchive, rec), dos::deOk);
    const std::string alias = rec.Name;
    ASSERT_NE(alias, "Long Letter Name.txt");

    struct NameCase {
        const char* What;
        std::string Source, Target;
    };
    const std::vector<NameCase> cases = {
        {"same text", Drive.Dos("sub/Long Letter Name.txt"), Drive.Dos("sub/Long Letter Name.txt")},
        {"other letter case", Drive.Dos("sub/Long Letter Name.txt"),
         Drive.Dos("SUB/LONG LETTER NAME.TXT")},
        {"relative and full", "sub\\Long Letter Name.txt", Drive.Dos("sub/Long Letter Name.txt")},
        {"alias and host name", Drive.Dos("sub/") + alias, Drive.Dos("sub/Long Letter Name.txt")},
    };
    for (const NameCase& c : cases) {
        const std::string source = AllBytes() + std::string(RecodeBlockSize, '\xC0');
        Drive.Write("sub/Long Letter Name.txt", source);
        EXPECT_EQ(RecodeFile(c.Source, c.Target, 1, 2), rfDone) << c.What;
        EXPECT_TRUE(Drive.Read("sub/Long Letter Name.txt") == Mapped(source, TestFlip)) << c.What;
        EXPECT_EQ(Drive.List("sub"), std::vector<std::string>{"Long Letter Name.txt"}) << c.What;

        // Two passes in place as well.
        Drive.Write("sub/Long Letter Name.txt", source);
        EXPECT_EQ(RecodeFile(c.Source, c.Target, 2, 3), rfDone) << c.What;
        EXPECT_TRUE(Drive.Read("sub/Long Letter Name.txt") ==
                    Mapped(source, [](std::uint8_t b) { return TestMirror(TestFlip(b)); }))
            << c.What;
        EXPECT_EQ(Drive.List("sub"), std::vector<std::string>{"Long Letter Name.txt"}) << c.What;
    }
}

TEST_F(RecodeFileTest, LongFilesSurviveTheRoundsAndTheWritebackSteps) {
    // Long enough for two and a half rounds (of 100 blocks) through the temporary file and
    // several steps of the in-place writeback, and not a whole number of either.
    std::string source(250 * RecodeBlockSize + 77, '\0');
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char>(0x80 | ((i * 7 + i / 5120) & 0x7F));
    const auto twoStage = [](std::uint8_t b) { return TestMirror(TestFlip(b)); };
    setenv("TMP", Drive.Dos("").substr(0, 2).c_str(), 1);

    Drive.Write("long.txt", source);
    ASSERT_EQ(RecodeFile(Drive.Dos("long.txt"), Drive.Dos("out.txt"), 2, 3), rfDone);
    EXPECT_TRUE(Drive.Read("out.txt") == Mapped(source, twoStage));
    EXPECT_TRUE(Drive.Read("long.txt") == source);

    ASSERT_EQ(RecodeFile(Drive.Dos("long.txt"), Drive.Dos("long.txt"), 1, 2), rfDone);
    EXPECT_TRUE(Drive.Read("long.txt") == Mapped(source, TestFlip));
    Drive.Write("long.txt", source);
    ASSERT_EQ(RecodeFile(Drive.Dos("long.txt"), Drive.Dos("long.txt"), 2, 3), rfDone);
    EXPECT_TRUE(Drive.Read("long.txt") == Mapped(source, twoStage));
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"long.txt", "out.txt"}));
}

TEST_F(RecodeFileTest, InPlaceKeepsTheUsersRuxTmp) {
    Drive.Write("ruxtmp.txt", "mine");
    Drive.Write("letter.txt", "\x80\x81");
    ASSERT_EQ(RecodeFile("letter.txt", "letter.txt", 1, 2), rfDone);
    EXPECT_TRUE(Drive.Read("letter.txt") == "\x81\x80");
    EXPECT_TRUE(Drive.Read("ruxtmp.txt") == "mine");
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"letter.txt", "ruxtmp.txt"}));
}

TEST_F(RecodeFileTest, InPlaceShortWriteKeepsTheSource) {
    const std::string source(4 * RecodeBlockSize, '\x80');
    Drive.Write("big.txt", source);
    std::uint8_t onePass = 0, twoPass = 0;
    {
        const FileSizeLimit limit(2 * RecodeBlockSize + 100);
        onePass = RecodeFile(Drive.Dos("big.txt"), Drive.Dos("big.txt"), 1, 2);
        setenv("TMP", "T:", 1);
        twoPass = RecodeFile(Drive.Dos("big.txt"), Drive.Dos("big.txt"), 2, 3);
    }

    EXPECT_EQ(onePass, rfShortWrite);
    EXPECT_EQ(twoPass, rfShortWrite);
    EXPECT_TRUE(Drive.Read("big.txt") == source);
    EXPECT_EQ(RootFiles(), std::vector<std::string>{"big.txt"});
}

} // namespace
