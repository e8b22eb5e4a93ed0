/*
 * Runs RecodeFile and RecodePass on real files of a scratch drive T: and then compares the result
 * code, the bytes and the directory listing. Code 1 is the pivot: a pair that includes it takes
 * one pass, while 2 to 3 goes from 2 to 1 to 3 through a temporary file. The expected text comes
 * from applying TestFlip, TestMirror or a lambda to the source with Mapped. TMP, TMPDIR, the file
 * size limit and the write hook belong to the whole process, so a test that sets one affects later
 * ones until it is put back.
 */
#include "recode/RecodeFile.h"

#include "common/DriveMapping.h"
#include "dos/HostCalls.h"
#include "recode/CodeTables.h"
#include "recode/TestTables.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

// A file size limit stands in for a full disk while the object lives: writes past it come back
// short instead of ending the process.
class FileSizeLimit {
public:
    // The signal has to be ignored before the limit drops, because the default action of SIGXFSZ
    // ends the process at the first write past the limit. Once it is ignored, such a write returns
    // a partial count or fails with EFBIG.
    explicit FileSizeLimit(rlim_t bytes) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &OldAction);
        getrlimit(RLIMIT_FSIZE, &Saved);
        // Only the soft limit is lowered. The hard one keeps its saved value, since a process
        // without privileges could not raise it again and the destructor could not restore it.
        rlimit small = Saved;
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // Undone in reverse order: the limit goes back up while the signal is still ignored, so the
    // small limit and the default action are never in force together.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &Saved);
        sigaction(SIGXFSZ, &OldAction, nullptr);
    }
    // A copy would put the limit and the signal action back a second time, possibly while another
    // object still needs them changed.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct sigaction OldAction {};
    rlimit Saved{};
};

class RecodeFileTest : public ::testing::Test {
protected:
    // TMP decides where a two-pass recoding puts its temporary file, so a value inherited from the
    // shell would change what the tests see. If the tables do not open, the failed ASSERT keeps
    // the test body from running.
    void SetUp() override {
        unsetenv("TMP");
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
    }
    void TearDown() override { unsetenv("TMP"); }

    // The files of the drive's root besides the tables' directory.
    std::vector<std::string> RootFiles() const {
        // The expected lists are written in byte order, upper case first, and the comparison
        // includes the order of the names.
        std::vector<std::string> names = Drive.List();
        std::erase(names, "data");
        return names;
    }

    // This is the current drive, so names without a drive letter, such as "letter.txt", resolve on
    // it too.
    ScratchDrive Drive{'T', DriveRole::Current};
};

TEST_F(RecodeFileTest, EqualAndUnknownCodesTouchNothing) {
    Drive.Write("a.txt", "\x80\x81");
    struct CodeCase {
        std::uint8_t Source, Target, Result;
    };
    // Equality is decided before the codes are looked up: 0 to 0 gives rfSameCode, although 0 to 2
    // shows that 0 is an unknown code. An unknown code is tried on either side of the pair.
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
    // The expected text is a byte-for-byte mapping of this source, so a line end added, dropped or
    // converted on the way would show as a difference.
    const std::string source = AllBytes() + "\r\n" + AllBytes();
    Drive.Write("src.txt", source);
    struct PassCase {
        std::uint8_t Source, Target;
        std::uint8_t (*Map)(std::uint8_t);
    };
    // TestFlip is its own inverse (0x80 becomes 0x81 and back), so it serves both directions
    // between 1 and 2. Code 4 is not symmetrical: towards the pivot its bytes stay as they are,
    // but from the pivot 128 becomes "A".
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
    // The sizes lie on both sides of a block's edge, and the last one leaves 7 bytes after three
    // full blocks. Size 0 has to produce an empty target, not a failure.
    for (std::size_t size : {std::size_t(0), std::size_t(1), RecodeBlockSize - 1, RecodeBlockSize,
                             RecodeBlockSize + 1, 3 * RecodeBlockSize + 7}) {
        std::string source;
        // The bytes run from 128 to 255 and start over: i = 127 gives 255, and i = 128 gives 128
        // again.
        for (std::size_t i = 0; i < size; ++i)
            source += static_cast<char>(128 + i % 128);
        Drive.Write("in.txt", source);
        ASSERT_EQ(RecodePass(Drive.Dos("in.txt"), Drive.Dos("out.txt"), 0), rfDone) << size;
        EXPECT_TRUE(Drive.Read("out.txt") == Mapped(source, TestFlip)) << size;
    }
}

TEST_F(RecodeFileTest, TwoPassesEqualTwoSeparateRecodingsAndLeaveNoTemporaryFile) {
    // Having "keep" in it makes the directory exist for TMP. Anything listed beside it afterwards
    // would be a temporary file left behind.
    Drive.Write("tmp/keep", "");
    Drive.Write("src.txt", AllBytes());
    // The way through the pivot is done by hand here, 2 to 1 and then 1 to 3, to get the text that
    // the single call from 2 to 3 must reproduce.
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

TEST_F(RecodeFileTest, TwoPassesWithoutTmpUseTmpdirAndKeepAnExistingRuxTmp) {
    Drive.Write("RUX.TMP", "the user's own");
    Drive.Write("tdir/RUX.TMP", "the user's own");
    Drive.Write("src.txt", AllBytes());
    // The order matters: the first pass flips code 2 into the pivot, and the second mirrors the
    // pivot into code 3.
    const auto twoStage = [](std::uint8_t b) { return TestMirror(TestFlip(b)); };
    // Never the drive root, which a user cannot write to: TMPDIR, else /tmp.
    setenv("TMPDIR", Drive.Host("tdir").c_str(), 1);
    ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos("out.txt"), 2, 3), rfDone);
    EXPECT_TRUE(Drive.Read("out.txt") == Mapped(AllBytes(), twoStage));
    EXPECT_EQ(Drive.List("tdir"), std::vector<std::string>{"RUX.TMP"});
    unsetenv("TMPDIR");
    // Going from 3 to 2 needs two passes as well, now with neither TMP nor TMPDIR set. The listing
    // below then shows that the drive root got no temporary file.
    ASSERT_EQ(RecodeFile(Drive.Dos("out.txt"), Drive.Dos("back.txt"), 3, 2), rfDone);
    EXPECT_TRUE(Drive.Read("RUX.TMP") == "the user's own");
    EXPECT_EQ(RootFiles(),
              (std::vector<std::string>{"RUX.TMP", "back.txt", "out.txt", "src.txt", "tdir"}));
}

TEST_F(RecodeFileTest, FailuresGetTheirOwnResultAndTouchNoFile) {
    Drive.Write("src.txt", "\x80");
    struct FailureCase {
        const char* What;
        std::string Source, Target, Tmp;
        std::uint8_t Codes[2];
        std::uint8_t Result;
    };
    // The codes choose the number of passes: {1, 2} takes one and {2, 3} takes two. The missing
    // TMP directory is therefore tried with {2, 3}, which needs a temporary file, and the missing
    // source with both pairs.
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
        // The variable outlives a case, so an empty Tmp has to remove it. Otherwise a value from
        // an earlier case would still be in force.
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
    // On Linux /dev/full can be opened for writing, but writes to it fail with ENOSPC. Mapping F:
    // to /dev turns F:\full into a target on a full disk without needing a real one.
    const DriveMapping devices('F', "/dev");
    Drive.Write("src.txt", std::string(3 * RecodeBlockSize, '\x80'));
    EXPECT_EQ(RecodeFile(Drive.Dos("src.txt"), "F:\\full", 1, 2), rfShortWrite);
}

TEST_F(RecodeFileTest, TwoPassesReplaceTheTargetOnlyWhenTheSourceWasReadWhole) {
    // A file size limit stands in for a full disk. The temporary file never grows past one
    // round (100 blocks), so a limit below that fails the first pass, and a limit above it fails
    // only the second one. Either way the target stays as it was.
    struct LimitCase {
        const char* What;
        bool OldTarget;
        std::size_t Limit;
        std::size_t SourceSize;
        std::uint8_t Result;
    };
    // With 150 blocks of source, the first round puts 100 blocks into the temporary file, which
    // fits under 110 blocks and 9 bytes. The output crosses that limit in the second round, on its
    // way from 100 to 150 blocks. With 2 blocks and 100 bytes, the temporary file already stops in
    // its third block.
    const std::vector<LimitCase> cases = {
        {"first pass fails, old target", true, 2 * RecodeBlockSize + 100, 4 * RecodeBlockSize,
         rfShortWrite},
        {"first pass fails, no target", false, 2 * RecodeBlockSize + 100, 4 * RecodeBlockSize,
         rfShortWrite},
        {"second pass fails, old target", true, 110 * RecodeBlockSize + 9, 150 * RecodeBlockSize,
         rfShortWrite},
        {"second pass fails, no target", false, 110 * RecodeBlockSize + 9, 150 * RecodeBlockSize,
         rfShortWrite},
    };
    for (const LimitCase& c : cases) {
        std::string source;
        for (std::size_t i = 0; i < c.SourceSize; ++i)
            source += static_cast<char>(0x80 | (i & 0x7F));
        Drive.Write("src.txt", source);
        if (c.OldTarget) Drive.Write("out.txt", "old target");
        std::uint8_t result = 0;
        {
            // The limit covers the recoding alone. The source, up to 150 blocks long, has to be
            // written before it is set, and the checks run after it is lifted.
            const FileSizeLimit limit(c.Limit);
            result = RecodeFile(Drive.Dos("src.txt"), Drive.Dos("out.txt"), 2, 3);
        }

        EXPECT_EQ(result, c.Result) << c.What;
        EXPECT_FALSE(RecodeFailureText().empty()) << c.What;
        if (c.OldTarget) {
            EXPECT_TRUE(Drive.Read("out.txt") == "old target") << c.What;
        }
        const std::vector<std::string> files = c.OldTarget
                                                   ? std::vector<std::string>{"out.txt", "src.txt"}
                                                   : std::vector<std::string>{"src.txt"};
        EXPECT_EQ(RootFiles(), files) << c.What;
        // A target left from this case would spoil a following "no target" case. The result is
        // ignored because the file does not exist after the cases without an old target.
        static_cast<void>(dos::Erase(Drive.Dos("out.txt")));
    }
}

TEST_F(RecodeFileTest, InPlaceRecodingForEveryNameOfTheFile) {
    Drive.Write("sub/Long Letter Name.txt", "");
    dos::SearchRec rec;
    // The alias is the name that the DOS search reports for the long file name. The ASSERT_NE
    // below makes sure it really is a second spelling, since the last case would otherwise repeat
    // the first.
    ASSERT_EQ(dos::FindFirst(Drive.Dos("sub/*.*"), dos::faArchive, rec), dos::deOk);
    const std::string alias = rec.Name;
    ASSERT_NE(alias, "Long Letter Name.txt");

    struct NameCase {
        const char* What;
        std::string Source, Target;
    };
    // Each pair names one and the same file, but only the first pair has equal text. A comparison
    // of the strings would miss the other three and treat the source as a separate target.
    const std::vector<NameCase> cases = {
        {"same text", Drive.Dos("sub/Long Letter Name.txt"), Drive.Dos("sub/Long Letter Name.txt")},
        {"other letter case", Drive.Dos("sub/Long Letter Name.txt"),
         Drive.Dos("SUB/LONG LETTER NAME.TXT")},
        {"relative and full", "sub\\Long Letter Name.txt", Drive.Dos("sub/Long Letter Name.txt")},
        {"alias and host name", Drive.Dos("sub/") + alias, Drive.Dos("sub/Long Letter Name.txt")},
    };
    for (const NameCase& c : cases) {
        const std::string source = AllBytes() + std::string(RecodeBlockSize, '\xC0');
        // The previous case recoded the file in place, so it needs its original bytes again. The
        // source is longer than one block.
        Drive.Write("sub/Long Letter Name.txt", source);
        EXPECT_EQ(RecodeFile(c.Source, c.Target, 1, 2), rfDone) << c.What;
        EXPECT_TRUE(Drive.Read("sub/Long Letter Name.txt") == Mapped(source, TestFlip)) << c.What;
        // One entry means that no second file appeared under the other spelling and that no work
        // file stayed behind.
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
    // Seven is odd, so 128 neighbouring bytes take all the values from 0x80 to 0xFF. The term i /
    // 5120 shifts the pattern by one every 5120 bytes: byte 0 is 0x80 and byte 5120 is 0x81.
    // Blocks that were swapped, lost or repeated would thus rarely look alike.
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<char>(0x80 | ((i * 7 + i / 5120) & 0x7F));
    const auto twoStage = [](std::uint8_t b) { return TestMirror(TestFlip(b)); };
    // Keeps just the drive letter and the colon, so TMP names a bare drive without a directory.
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
    // This name belongs to the user here and lies beside the file being recoded, so any work file
    // in that directory has to get another one.
    Drive.Write("ruxtmp.txt", "mine");
    Drive.Write("letter.txt", "\x80\x81");
    ASSERT_EQ(RecodeFile("letter.txt", "letter.txt", 1, 2), rfDone);
    EXPECT_TRUE(Drive.Read("letter.txt") == "\x81\x80");
    EXPECT_TRUE(Drive.Read("ruxtmp.txt") == "mine");
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"letter.txt", "ruxtmp.txt"}));
}

TEST_F(RecodeFileTest, InPlaceKeepsTheModeEveryHardLinkAndTheSymbolicLink) {
    const std::string source = AllBytes() + std::string(3 * RecodeBlockSize, '\x90');
    Drive.Write("a.txt", source);
    ASSERT_EQ(chmod(Drive.Host("a.txt").c_str(), 0600), 0);
    std::filesystem::create_hard_link(Drive.Host("a.txt"), Drive.Host("b.txt"));
    // The link's text is relative and is resolved from the directory of the link itself, so it
    // leads to a.txt beside it.
    std::filesystem::create_symlink("a.txt", Drive.Host("c.txt"));
    Drive.Write("tmp/keep", "");
    setenv("TMP", Drive.Dos("tmp").c_str(), 1);
    struct stat before {};
    ASSERT_EQ(stat(Drive.Host("a.txt").c_str(), &before), 0);

    // The recoding starts from the symbolic link, and the result is read through the hard link
    // b.txt. The new bytes must therefore have reached the shared file and not replaced the link.
    ASSERT_EQ(RecodeFile(Drive.Dos("c.txt"), Drive.Dos("c.txt"), 1, 2), rfDone)
        << RecodeFailureText();
    EXPECT_TRUE(Drive.Read("b.txt") == Mapped(source, TestFlip));
    ASSERT_EQ(RecodeFile(Drive.Dos("a.txt"), Drive.Dos("a.txt"), 2, 3), rfDone)
        << RecodeFailureText();
    // The first run turned 0x80 into 0x81. The second reads that as code 2, flips it back to 0x80
    // and then mirrors it, so the expected text applies the flip twice before the mirror.
    const std::string expected =
        Mapped(Mapped(source, TestFlip), [](std::uint8_t b) { return TestMirror(TestFlip(b)); });
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_TRUE(Drive.Read(name) == expected) << name;
    struct stat after {};
    ASSERT_EQ(stat(Drive.Host("b.txt").c_str(), &after), 0);
    // The inode is the one a.txt had before, so the new bytes went into the existing file.
    // Renaming a fresh file over one name would have cut it off from the other hard link.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_TRUE(std::filesystem::is_symlink(Drive.Host("c.txt")));
    EXPECT_EQ(RootFiles(), (std::vector<std::string>{"a.txt", "b.txt", "c.txt", "tmp"}));
    EXPECT_EQ(Drive.List("tmp"), std::vector<std::string>{"keep"});
}

TEST_F(RecodeFileTest, ASourceChangedWhileItIsRecodedReplacesNothing) {
    const std::string source(5 * RecodeBlockSize, '\x80');
    Drive.Write("tmp/keep", "");
    setenv("TMP", Drive.Dos("tmp").c_str(), 1);
    struct ChangeCase {
        const char* What;
        std::string Target;
        std::uint8_t Codes[2];
    };
    const std::vector<ChangeCase> cases = {
        {"in place", Drive.Dos("src.txt"), {1, 2}},
        {"in place, two passes", Drive.Dos("src.txt"), {2, 3}},
        {"new target", Drive.Dos("out.txt"), {1, 2}},
    };
    for (const ChangeCase& c : cases) {
        Drive.Write("src.txt", source);
        // Another program appends to the file while the recoding is halfway through it.
        dos::host::RunBefore(dos::host::Call::Write, 3, [this] {
            // The stream is a temporary object and closes at the end of this statement, so the
            // added bytes are in the file before the interrupted write goes on.
            std::ofstream(Drive.Host("src.txt"), std::ios::app) << "appended";
        });
        EXPECT_EQ(RecodeFile(Drive.Dos("src.txt"), c.Target, c.Codes[0], c.Codes[1]),
                  rfSourceChanged)
            << c.What;
        dos::host::ClearFailures();
        EXPECT_NE(RecodeFailureText().find("changed while it was recoded"), std::string::npos)
            << RecodeFailureText();
        // The source must still be in its old code and also keep the addition. Writing a recoded
        // copy over it would have lost the 8 bytes of "appended".
        EXPECT_TRUE(Drive.Read("src.txt") == source + "appended") << c.What;
        EXPECT_EQ(RootFiles(), (std::vector<std::string>{"src.txt", "tmp"})) << c.What;
        EXPECT_EQ(Drive.List("tmp"), std::vector<std::string>{"keep"});
    }
}

TEST_F(RecodeFileTest, LeftoversOfKilledRunsNeverBlockARecoding) {
    // A child that has exited and been waited for leaves a process number that no running process
    // holds, unless the system reuses it. _exit skips the exit handlers and the flushing of stream
    // buffers that the child shares as copies with the test program.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    const std::string dead = std::to_string(child);
    // What the former naming left, a hundred of them, and what a killed run of today leaves.
    std::vector<std::string> kept = {"ruxtmp.txt"};
    for (int n = 1; n < 100; ++n)
        kept.push_back("ruxtmp" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".txt");
    for (const std::string& name : kept)
        Drive.Write(name, "left");
    // The two names with the dead process number are not added to kept, so the listings at the end
    // require that the recodings removed them. Leftovers without a number have to survive.
    Drive.Write("ruxtmp" + dead + "-1.txt", "left by a killed run");
    Drive.Write("tmp/RUX.TMP", "left");
    Drive.Write("tmp/rux" + dead + "-4.tmp", "left by a killed run");
    Drive.Write("letter.txt", "\x80\x81");
    setenv("TMP", Drive.Dos("tmp").c_str(), 1);
    ASSERT_EQ(RecodeFile(Drive.Dos("letter.txt"), Drive.Dos("letter.txt"), 2, 3), rfDone)
        << RecodeFailureText();
    ASSERT_EQ(RecodeFile(Drive.Dos("letter.txt"), Drive.Dos("letter.txt"), 1, 3), rfDone)
        << RecodeFailureText();
    kept.push_back("letter.txt");
    kept.push_back("tmp");
    // Needed because letter.txt and tmp were appended last but do not both sort there. The dot
    // sorts before the digits, so ruxtmp.txt comes ahead of ruxtmp01.txt.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(RootFiles(), kept);
    EXPECT_EQ(Drive.List("tmp"), std::vector<std::string>{"RUX.TMP"});
}

TEST_F(RecodeFileTest, InPlaceShortWriteKeepsTheSource) {
    const std::string source(4 * RecodeBlockSize, '\x80');
    Drive.Write("big.txt", source);
    std::uint8_t onePass = 0, twoPass = 0;
    {
        // Four recoded blocks cannot fit under two blocks and 100 bytes, so both calls must fail.
        // The second one starts from whatever the first left, and the comparison after the block
        // covers both.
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

namespace {

// Byte 128 of the pivot code has no counterpart in "Low" (it becomes "A"); "Two" reaches it from
// 129, through two passes.
TEST_F(RecodeFileTest, ALossCheckComesOnceWithTheCountBeforeAnythingIsReplaced) {
    struct Case {
        const char* Target;
        std::uint8_t Source;
        std::string Text, Recoded;
    };
    // From code 2, 0x81 flips to 0x80 in the pivot, which then becomes "A". Two such bytes make a
    // loss of 2, and the "x" between them passes unchanged.
    const std::vector<Case> cases = {
        {"a.txt", 1, "\x80x\x80", "AxA"},   // in place, one pass
        {"a.txt", 2, "\x81x\x81", "AxA"},   // in place, two passes
        {"new.txt", 2, "\x81x\x81", "AxA"}, // a target of two passes
        {"new.txt", 1, "\x80x\x80", "AxA"}, // a target of one pass
    };
    for (const Case& c : cases) {
        for (const bool yes : {false, true}) {
            SCOPED_TRACE(std::string(c.Target) + " " + std::to_string(c.Source) + " " +
                         (yes ? "yes" : "no"));
            Drive.Write("a.txt", c.Text);
            Drive.Write("new.txt", "old");
            // Collecting the calls lets one comparison with {2} check both that the question came
            // exactly once and that it carried the right count.
            std::vector<std::uint64_t> asked;
            const LossCheck check = [&](std::uint64_t lost) {
                asked.push_back(lost);
                return yes;
            };
            std::uint64_t lost = 0;
            const std::uint8_t result = RecodeFile("T:\\A.TXT", std::string("T:\\") + c.Target,
                                                   c.Source, 4, LineEnds::AsTheyAre, lost, check);
            EXPECT_EQ(result, yes ? rfDone : rfDeclined);
            EXPECT_EQ(asked, std::vector<std::uint64_t>{2});
            EXPECT_EQ(lost, 2u);
            const std::string target = c.Target;
            // After a refusal the target holds what it held before: the source text if a.txt is
            // recoded in place, or "old" if it is new.txt.
            EXPECT_EQ(Drive.Read(target), yes ? c.Recoded : target == "a.txt" ? c.Text : "old");
            EXPECT_EQ(RootFiles(), (std::vector<std::string>{"a.txt", "new.txt"}));
        }
    }
    // Nothing lost, nothing asked.
    Drive.Write("a.txt", "\x81");
    std::uint64_t lost = 0;
    bool asked = false;
    // Byte 129 exists in code 4, so the callback must not run. Its assignment would record a call
    // and answer yes at the same time.
    EXPECT_EQ(RecodeFile("T:\\A.TXT", "T:\\A.TXT", 1, 4, LineEnds::AsTheyAre, lost,
                         [&](std::uint64_t) { return asked = true; }),
              rfDone);
    EXPECT_FALSE(asked);
}

} // namespace
