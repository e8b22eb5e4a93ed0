/*
 * Takes the undo store through its whole path on a scratch drive: an UndoRecorder alive while
 * RecodeFile runs keeps the old content, End closes the operation, and UndoRecoding puts the files
 * back. The helpers Recode, Undo and History each use a recorder or store of their own, so what
 * they see comes from the disk. Other tests hold a recorder themselves to pause it, make room or
 * read its problems. The store directory and the limits are shared settings, set anew for each
 * test.
 */
#include "recode/undo/UndoRecorder.h"

#include "recode/RecodeFile.h"
#include "recode/TestTables.h"
#include "recode/undo/UndoRecoding.h"
#include "recode/undo/UndoStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Agrees to each restore and keeps the DOS paths asked about, so a test can check which files
// raised the question.
class AnswerYes : public UndoQuestions {
public:
    bool RestoreChanged(const UndoFile&, const std::string& dosPath, bool) override {
        Asked.push_back(dosPath);
        return true;
    }
    std::vector<std::string> Asked;
};

class UndoStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TMP");
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
        SetUndoStoreDirectory(Drive.Host("store"));
        UndoStoreLimits = UndoLimits{};
    }
    void TearDown() override {
        SetUndoStoreDirectory({});
        UndoStoreLimits = UndoLimits{};
    }

    // Recodes the files in place as one operation.
    std::uint64_t Recode(const std::vector<std::string>& names, std::uint8_t from,
                         std::uint8_t to) {
        // The recorder is not handed to RecodeFile; being alive during the calls is what joins
        // them into one operation.
        UndoRecorder undo("Group", Drive.Dos());
        undo.SetCodes(CodeName(from), CodeName(to));
        for (const std::string& name : names) {
            const std::string path = Drive.Dos(name);
            EXPECT_EQ(RecodeFile(path, path, from, to), rfDone) << name;
        }
        undo.End();
        // The message is evaluated only when the check fails, and then there is a problem for
        // front() to return.
        EXPECT_TRUE(undo.Problems().empty()) << undo.Problems().front();
        return undo.Operation();
    }
    // Id 0 asks for the last operation that can still be undone. KeepChangedFiles stands for a
    // user who says no, so changed files are refused.
    UndoResult Undo(std::uint64_t id = 0) {
        UndoStore store;
        KeepChangedFiles keep;
        return UndoRecoding(store, id, keep);
    }
    UndoHistory History() {
        UndoStore store;
        EXPECT_EQ(store.Open(), dos::deOk);
        return store.History();
    }

    ScratchDrive Drive{'T', DriveRole::Current};
    const std::string Text = AllBytes() + "\r\nline two\r\n" + AllBytes();
};

TEST_F(UndoStoreTest, InPlaceThenUndoGivesTheOriginalBack) {
    struct Case {
        const char* What;
        std::uint8_t From, To;
    };
    // One pass, two passes through the pivot code, a lossy table and UTF-8 both ways.
    for (const Case c : {Case{"one pass", 1, 2}, Case{"two passes", 2, 3}, Case{"lossy", 1, 4},
                         Case{"to UTF-8", 1, TestUtf8Code}, Case{"from UTF-8", TestUtf8Code, 1}}) {
        // Source text in UTF-8 has to be valid, so that case uses U+0416, an x and a line feed
        // instead of Text.
        const std::string original = c.From == TestUtf8Code ? Utf8Of(0x416) + "x\n" : Text;
        Drive.Write("a.txt", original);
        Recode({"a.txt"}, c.From, c.To);
        EXPECT_NE(Drive.Read("a.txt"), original) << c.What;
        const UndoResult r = Undo();
        ASSERT_TRUE(r.Complete()) << c.What;
        ASSERT_EQ(r.Files.size(), 1u);
        EXPECT_EQ(r.Files[0].Outcome, RestoreOutcome::Restored);
        EXPECT_EQ(Drive.Read("a.txt"), original) << c.What;
        // The kept copy goes once the file is back.
        EXPECT_FALSE(std::filesystem::exists(UndoStore().KeptPath(r.Operation.Id, 0))) << c.What;
    }
    // Each round undid its own operation, so none is left to find.
    EXPECT_FALSE(Undo().Found);
}

TEST_F(UndoStoreTest, TwoOperationsOnOneFileUndoOneAfterTheOther) {
    Drive.Write("a.txt", Text);
    Recode({"a.txt"}, 1, 2);
    const std::string once = *Drive.Read("a.txt");
    Recode({"a.txt"}, 2, TestUtf8Code);
    // This leaves exactly the content the first operation recorded as its result, so the next undo
    // sees an unchanged file and does not refuse it.
    EXPECT_TRUE(Undo().Complete());
    EXPECT_EQ(Drive.Read("a.txt"), once);
    EXPECT_TRUE(Undo().Complete());
    EXPECT_EQ(Drive.Read("a.txt"), Text);
}

TEST_F(UndoStoreTest, AFileChangedSinceIsRefusedAndTheOthersAreRestored) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Drive.Write(name, Text);
    const std::uint64_t id = Recode({"a.txt", "b.txt", "c.txt"}, 1, 2);
    Drive.Write("b.txt", "edited by the user");
    const UndoResult r = Undo();
    EXPECT_FALSE(r.Complete());
    EXPECT_EQ(r.Count(RestoreOutcome::Restored), 2u);
    EXPECT_EQ(r.Count(RestoreOutcome::Refused), 1u);
    EXPECT_EQ(Drive.Read("a.txt"), Text);
    EXPECT_EQ(Drive.Read("b.txt"), "edited by the user");
    EXPECT_EQ(Drive.Read("c.txt"), Text);
    // Undoing the last operation goes on to older ones; the history can try this one again,
    // and with a yes the old content goes back.
    EXPECT_FALSE(Undo().Found);
    UndoStore store;
    AnswerYes yes;
    const UndoResult again = UndoRecoding(store, id, yes);
    EXPECT_TRUE(again.Complete());
    // Only b.txt is tried again; a.txt and c.txt were restored the first time and are not touched
    // twice.
    ASSERT_EQ(again.Files.size(), 1u);
    EXPECT_EQ(yes.Asked, std::vector<std::string>{"T:\\B.TXT"});
    EXPECT_EQ(Drive.Read("b.txt"), Text);
}

TEST_F(UndoStoreTest, AFileGoneSinceIsAskedAbout) {
    Drive.Write("a.txt", Text);
    const std::uint64_t id = Recode({"a.txt"}, 1, 2);
    std::filesystem::remove(Drive.Host("a.txt"));
    // A missing file is treated like a changed one: refused on a no, and created again from the
    // kept content on a yes.
    EXPECT_EQ(Undo().Count(RestoreOutcome::Refused), 1u);
    EXPECT_FALSE(Drive.Exists("a.txt"));
    UndoStore store;
    AnswerYes yes;
    EXPECT_TRUE(UndoRecoding(store, id, yes).Complete());
    EXPECT_EQ(Drive.Read("a.txt"), Text);
}

TEST_F(UndoStoreTest, TheOldFileIsKeptByAHardLinkUnlessItHasOtherLinks) {
    Drive.Write("a.txt", Text);
    Drive.Write("b.txt", Text);
    ASSERT_EQ(::link(Drive.Host("b.txt").c_str(), Drive.Host("b2.txt").c_str()), 0);
    struct stat before {};
    ASSERT_EQ(::stat(Drive.Host("a.txt").c_str(), &before), 0);
    const std::uint64_t id = Recode({"a.txt", "b.txt"}, 1, 2);
    struct stat kept {};
    ASSERT_EQ(::stat(UndoStore().KeptPath(id, 0).c_str(), &kept), 0);
    // The same inode means the store holds the old file itself. This works only because recoding
    // puts a new file under the name instead of writing into the old one.
    EXPECT_EQ(kept.st_ino, before.st_ino);
    const UndoHistory h = History();
    ASSERT_EQ(h.Entries.back().Files.size(), 2u);
    EXPECT_EQ(h.Entries.back().Files[0].How, KeptAs::Link);
    // The file has a second name that must see the new content, so it is rewritten in place. A
    // link would then show the new bytes as well, and only a copy keeps the old ones.
    EXPECT_EQ(h.Entries.back().Files[1].How, KeptAs::Copy);
    // The other name of b sees its recoded content, and then its old content again.
    EXPECT_EQ(Drive.Read("b2.txt"), Drive.Read("b.txt"));
    EXPECT_TRUE(Undo().Complete());
    EXPECT_EQ(Drive.Read("b.txt"), Text);
    EXPECT_EQ(Drive.Read("b2.txt"), Text);
}

TEST_F(UndoStoreTest, AFileRecodedThroughASymbolicLinkIsRestoredThroughIt) {
    Drive.Write("real.txt", Text);
    // The target is relative, so it is resolved from the directory that holds the link.
    std::filesystem::create_symlink("real.txt", Drive.Host("link.txt"));
    Recode({"link.txt"}, 1, 3);
    EXPECT_NE(Drive.Read("real.txt"), Text);
    EXPECT_TRUE(Undo().Complete());
    EXPECT_EQ(Drive.Read("real.txt"), Text);
    // Restoring by renaming a file onto link.txt would have replaced the link and left real.txt
    // recoded.
    EXPECT_TRUE(std::filesystem::is_symlink(Drive.Host("link.txt")));
}

TEST_F(UndoStoreTest, TheLimitsDropTheOldestOperationsFirst) {
    UndoStoreLimits.MaxOperations = 3;
    std::vector<std::uint64_t> ids;
    // Five operations with room for three leave ids[2] to ids[4]; ids[0] and ids[1] go together
    // with their directories.
    for (int i = 0; i < 5; ++i) {
        Drive.Write("a.txt", Text + std::to_string(i));
        ids.push_back(Recode({"a.txt"}, 1, 2));
    }
    UndoHistory h = History();
    ASSERT_EQ(h.Entries.size(), 3u);
    EXPECT_EQ(h.Entries.front().Id, ids[2]);
    EXPECT_FALSE(Drive.Exists("store/" + std::to_string(ids[1])));
    EXPECT_TRUE(std::filesystem::exists(UndoStore().KeptPath(ids[2], 0)));

    // The bytes too: two files' worth room for only one; the newest always stays.
    UndoStoreLimits = UndoLimits{static_cast<std::int64_t>(Text.size()) + 100, 200};
    Drive.Write("b.txt", Text);
    const std::uint64_t last = Recode({"b.txt"}, 1, 2);
    h = History();
    ASSERT_EQ(h.Entries.size(), 1u);
    EXPECT_EQ(h.Entries.front().Id, last);
    // Besides the newest operation's directory only the journal and the lock file may remain.
    EXPECT_EQ(Drive.List("store"),
              (std::vector<std::string>{std::to_string(last), "journal", "lock"}));

    // A file larger than the store may hold is recoded, but cannot be undone, and says so.
    UndoStoreLimits.MaxBytes = 10;
    UndoRecorder undo("Edit code", Drive.Dos("b.txt"));
    // The recoding succeeds although its old content does not fit; the loss of undo is reported
    // through Problems, not through the result.
    EXPECT_EQ(RecodeFile(Drive.Dos("b.txt"), Drive.Dos("b.txt"), 2, 1), rfDone);
    undo.End();
    ASSERT_EQ(undo.Problems().size(), 1u);
    EXPECT_NE(undo.Problems()[0].find("larger than the undo store"), std::string::npos);
}

// Whether another run could take the store's lock at once.
bool StoreLockFree(const std::string& lockPath) {
    // Opened without O_CREAT, so a lock file that does not exist counts as not free.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // A flock lock belongs to the open file, not to the process, so this descriptor conflicts with
    // one the recorder holds even here in the same process. LOCK_NB makes it fail at once instead
    // of waiting, and closing the descriptor gives the lock back.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

TEST_F(UndoStoreTest, AGroupHoldingTheStoreBetweenFilesLetsOthersInAtEachPause) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Drive.Write(name, Text);
    UndoRecorder undo("Group", Drive.Dos());
    undo.SetCodes(CodeName(1), CodeName(2));
    // From here the recorder keeps the store between files, so other runs get in only when Pause
    // or End lets go.
    undo.HoldStoreBetweenFiles();
    for (const char* name : {"a.txt", "b.txt"})
        ASSERT_EQ(RecodeFile(Drive.Dos(name), Drive.Dos(name), 1, 2), rfDone);
    undo.Pause();
    ASSERT_TRUE(StoreLockFree(Drive.Host("store/lock")));
    // Meanwhile another run writes the journal anew, as it does when it drops old operations:
    // the next record goes into the new journal, not into the one the group had open.
    const std::string journal = Drive.Read("store/journal").value_or("");
    Drive.Write("store/journal.other", journal);
    ASSERT_EQ(
        ::rename(Drive.Host("store/journal.other").c_str(), Drive.Host("store/journal").c_str()),
        0);
    ASSERT_EQ(RecodeFile(Drive.Dos("c.txt"), Drive.Dos("c.txt"), 1, 2), rfDone);
    undo.End();
    EXPECT_TRUE(undo.Problems().empty());
    EXPECT_TRUE(StoreLockFree(Drive.Host("store/lock")));
    // Two records came over with the copied journal and the third was added after the rename, yet
    // they form one operation.
    ASSERT_EQ(History().Entries.back().Files.size(), 3u);
    EXPECT_TRUE(Undo().Complete());
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(Drive.Read(name), Text) << name;
}

TEST_F(UndoStoreTest, RoomMadeBeforeTheWorkDropsWhatTheEndWouldHave) {
    Drive.Write("a.txt", Text);
    const std::uint64_t first = Recode({"a.txt"}, 1, 2);
    const std::uint64_t second = Recode({"a.txt"}, 2, 1);
    // Room for two files' old content.
    UndoStoreLimits = UndoLimits{2 * static_cast<std::int64_t>(Text.size()) + 100, 200};

    UndoRecorder undo("Edit code", Drive.Dos("a.txt"));
    undo.SetCodes(CodeName(1), CodeName(2));
    // The two operations already hold the old content twice. With this file it would be three
    // times, over the limit of twice plus 100 bytes, so the older one goes and one entry is left.
    undo.MakeRoomFor(static_cast<std::int64_t>(Text.size()));
    // Dropped from the journal at once; its kept file goes while the file is recoded.
    ASSERT_EQ(History().Entries.size(), 1u);
    EXPECT_EQ(History().Entries.front().Id, second);
    EXPECT_EQ(RecodeFile(Drive.Dos("a.txt"), Drive.Dos("a.txt"), 1, 2), rfDone);
    undo.End();
    EXPECT_TRUE(undo.Problems().empty());
    EXPECT_FALSE(Drive.Exists("store/" + std::to_string(first)));
    UndoHistory h = History();
    ASSERT_EQ(h.Entries.size(), 2u);
    EXPECT_GT(undo.Operation(), second);
    EXPECT_EQ(h.Entries.back().Id, undo.Operation());
    EXPECT_TRUE(Undo().Complete());
    // The undo gives back what the second operation left. That equals Text only because recoding
    // from 1 to 2 and back to 1 loses nothing.
    EXPECT_EQ(Drive.Read("a.txt"), Text);

    // The count too; the newest operation stays, so that numbers are never given again.
    UndoStoreLimits.MaxOperations = 1;
    UndoRecorder full("Edit code", Drive.Dos("a.txt"));
    full.MakeRoomFor(0);
    full.End();
    h = History();
    // Making room for one more under a limit of one would empty the journal, but the newest entry
    // is spared. The recorder itself adds none, as it recoded no file.
    ASSERT_EQ(h.Entries.size(), 1u);
    EXPECT_EQ(h.Entries.front().Id, undo.Operation());
}

TEST_F(UndoStoreTest, AStoreThatCannotBeUsedStopsNoRecoding) {
    // A plain file in the directory's place keeps the store from being created or opened.
    Drive.Write("store", "a file where the store's directory should be");
    Drive.Write("a.txt", Text);
    UndoRecorder undo("Edit code", Drive.Dos("a.txt"));
    EXPECT_EQ(RecodeFile(Drive.Dos("a.txt"), Drive.Dos("a.txt"), 1, 2), rfDone);
    undo.End();
    EXPECT_EQ(Drive.Read("a.txt"), Mapped(Text, TestFlip));
    ASSERT_EQ(undo.Problems().size(), 1u);
    EXPECT_NE(undo.Problems()[0].find("cannot be used"), std::string::npos);
    // An undo has no recoding to carry on with, so it hands the failure back in its result.
    EXPECT_TRUE(Undo().StoreError.size() > 0);
}

TEST_F(UndoStoreTest, NoOperationsKeptMeansNoStoreAtAll) {
    UndoStoreLimits.MaxOperations = 0;
    Drive.Write("a.txt", Text);
    Recode({"a.txt"}, 1, 2);
    // With a limit of zero not even the directory is made, and the helper above has checked that
    // this is not reported as a problem.
    EXPECT_FALSE(Drive.Exists("store"));
}

TEST_F(UndoStoreTest, KilledDuringAnUndoEveryFileIsEitherStateAndTheNextUndoFinishes) {
    constexpr int Files = 40;
    std::vector<std::string> names;
    for (int i = 0; i < Files; ++i) {
        names.push_back("f" + std::to_string(i) + ".txt");
        // Each file starts with 64 KiB of a byte of its own, 0x80 to 0xA7, so mixed-up contents
        // show and the undo has enough to write to be caught midway.
        Drive.Write(names.back(), std::string(64 * 1024, static_cast<char>(0x80 + i)) + Text);
    }
    // The fixed seed repeats the delays, but where the kill lands still depends on the speed of
    // the machine.
    std::mt19937 random(20240601);
    for (int round = 0; round < 6; ++round) {
        std::vector<std::string> originals;
        for (const std::string& n : names)
            originals.push_back(*Drive.Read(n));
        Recode(names, 1, 3);
        std::vector<std::string> recoded;
        for (const std::string& n : names)
            recoded.push_back(*Drive.Read(n));

        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            static_cast<void>(Undo());
            // Leaves without running destructors or exit handlers, so the child does not clean up
            // the scratch drive that the parent still uses.
            _exit(0);
        }
        // Waits less than 60 ms, so the kill may come before the undo starts, in its middle or
        // after its end.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        kill(child, SIGKILL);
        int status = 0;
        // Files are read only once the child is gone. Until this call an ended child keeps its
        // process id, so the kill above cannot hit another process.
        waitpid(child, &status, 0);
        for (int i = 0; i < Files; ++i) {
            // Each file must be whole, old or recoded; a half-written one would match neither.
            const std::string now = *Drive.Read(names[static_cast<std::size_t>(i)]);
            EXPECT_TRUE(now == originals[static_cast<std::size_t>(i)] ||
                        now == recoded[static_cast<std::size_t>(i)])
                << names[static_cast<std::size_t>(i)] << " in round " << round;
        }
        // Killed after it had put every file back, the undo left nothing for the next one.
        const UndoResult r = Undo();
        EXPECT_TRUE(r.Complete() || !r.Found) << "round " << round;
        for (int i = 0; i < Files; ++i)
            EXPECT_EQ(Drive.Read(names[static_cast<std::size_t>(i)]),
                      originals[static_cast<std::size_t>(i)])
                << names[static_cast<std::size_t>(i)] << " in round " << round;
    }
}

} // namespace
