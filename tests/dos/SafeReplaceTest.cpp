/*
 * Checks that a file's content is replaced as a whole or not at all, on a scratch host directory
 * mounted as D:. A replace runs in a fixed order: Begin examines the destination and opens an
 * output, the text is written to that output, and Commit puts it in place or reports why not. A
 * batch runs the same steps for several files and commits them together. The tests mostly alter
 * the host tree between these steps, then compare content, modes and the full list of names, so
 * that a leftover work file shows up as an extra name. The last tests cover the work files
 * themselves: their names, their cleaning up and the directory they go to.
 */
#include "common/ScratchDriveTest.h"

#include "dos/HostCalls.h"
#include "dos/SafeReplace.h"
#include "dos/SafeReplaceBatch.h"
#include "dos/WorkFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/wait.h>
#include <vector>

namespace {

// Gives the tests a view of the host side, past the DOS layer, so that results are checked with
// host calls and not with the code under test.
class SafeReplaceTest : public ScratchDriveTest<'D', DriveRole::Current> {
protected:
    const std::filesystem::path& Root = Drive.Root;
    void Touch(const std::string& relative, const std::string& content = "x") {
        Drive.Write(relative, content);
    }
    // A missing file reads as empty here, so a test that must tell the two apart also checks
    // Names.
    [[nodiscard]] std::string HostRead(const std::string& relative) const {
        return Drive.Read(relative).value_or("");
    }
    void MarkChanged() { Drive.MarkChanged(); }

    // Begins a replace of the DOS path, writes the text and commits; the replace's error code.
    dos::DosError Replace(const std::string& dest, const std::string& text,
                          dos::SafeReplace& replace) {
        // Stops at the first step that fails. The caller owns the replace object and can still ask
        // it for Failure and Message after the error code is returned.
        if (const dos::DosError e = replace.Begin(dest); e != dos::deOk) return e;
        std::size_t written = 0;
        if (const dos::DosError e = replace.Output().Write(text.data(), text.size(), written);
            e != dos::deOk)
            return e;
        return replace.Commit();
    }

    [[nodiscard]] struct stat HostStat(const std::string& relative) const {
        // lstat describes a link itself and not its target. If the call fails, the zeroed struct
        // is returned, so a missing file shows mode 0.
        struct stat st {};
        ::lstat((Root / relative).c_str(), &st);
        return st;
    }

    // Host names in the root, sorted.
    [[nodiscard]] std::vector<std::string> Names(const std::string& relative = "") const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Root / relative))
            names.push_back(e.path().filename().string());
        // A directory is read in no fixed order, and the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

    // A process id that no longer runs.
    static long DeadPid() {
        // The child leaves through _exit, so it runs none of the test program's exit handlers.
        // Waiting for it matters: until it is reaped, its process id would still count as
        // existing.
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        int status = 0;
        ::waitpid(child, &status, 0);
        return child;
    }
};

TEST_F(SafeReplaceTest, KeepsModeOwnerAndGroupAndLeavesNothingBeside) {
    struct ModeCase {
        mode_t Mode;
        uid_t Owner;
        gid_t Group;
    };
    // 0664 is the telling mode: under a umask of 022 a newly created file would come out as 0644,
    // so the old mode has to be put back explicitly.
    std::vector<ModeCase> cases = {{0640, ::geteuid(), ::getegid()},
                                   {0600, ::geteuid(), ::getegid()},
                                   {0664, ::geteuid(), ::getegid()}};
    // Only root can hand a file to someone else.
    if (::geteuid() == 0) cases.push_back({0604, 1234, 5678});
    for (const ModeCase& c : cases) {
        Touch("letter.txt", "old text");
        ASSERT_EQ(::chmod((Root / "letter.txt").c_str(), c.Mode), 0);
        ASSERT_EQ(::chown((Root / "letter.txt").c_str(), c.Owner, c.Group), 0);
        dos::SafeReplace replace;
        ASSERT_EQ(Replace("D:\\LETTER.TXT", "new text", replace), dos::deOk) << replace.Message();
        EXPECT_EQ(HostRead("letter.txt"), "new text");
        const struct stat st = HostStat("letter.txt");
        // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, c.Mode);
        EXPECT_EQ(st.st_uid, c.Owner);
        EXPECT_EQ(st.st_gid, c.Group);
        EXPECT_EQ(Names(), std::vector<std::string>{"letter.txt"});
    }
}

TEST_F(SafeReplaceTest, ANewFileIsNeverOpenToMoreThanItsSource) {
    // The umask is fixed because the expected modes depend on it: 0666 without 022 leaves 0644,
    // while 0600 and 0640 lose nothing.
    const mode_t oldMask = ::umask(022);
    struct NewCase {
        mode_t SourceMode, Expected;
    };
    for (const NewCase c : {NewCase{0600, 0600}, NewCase{0640, 0640}, NewCase{0666, 0644}}) {
        Touch("source.txt", "text");
        ASSERT_EQ(::chmod((Root / "source.txt").c_str(), c.SourceMode), 0);
        dos::File source;
        ASSERT_EQ(source.Open("D:\\SOURCE.TXT", dos::OpenMode::ReadOnly), dos::deOk);
        dos::SafeReplace replace;
        ASSERT_EQ(replace.Begin("D:\\COPY.TXT", &source, "D:\\SOURCE.TXT"), dos::deOk);
        ASSERT_EQ(replace.Commit(), dos::deOk) << replace.Message();
        EXPECT_EQ(HostStat("copy.txt").st_mode & 07777, c.Expected);
        // The next round must again start without a destination, or the mode of the existing copy
        // would count instead of the source's.
        std::filesystem::remove(Root / "copy.txt");
    }
    ::umask(oldMask);
}

TEST_F(SafeReplaceTest, ASymbolicLinkIsWrittenThroughAndStaysALink) {
    Touch("real/target.txt", "old");
    std::filesystem::create_symlink("real/target.txt", Root / "link.txt");
    std::filesystem::create_symlink("link.txt", Root / "chain.txt");
    // The target real/new.txt does not exist yet, so this link leads to a file the replace has to
    // create. Link targets are relative to the directory of the link.
    std::filesystem::create_symlink("real/new.txt", Root / "dangling.txt");
    MarkChanged();
    for (const char* name : {"D:\\LINK.TXT", "D:\\CHAIN.TXT"}) {
        dos::SafeReplace replace;
        ASSERT_EQ(Replace(name, name, replace), dos::deOk) << replace.Message();
        // Each round writes its own DOS name as the text, so content left from the round before
        // cannot pass.
        EXPECT_EQ(HostRead("real/target.txt"), name);
        EXPECT_TRUE(std::filesystem::is_symlink(Root / "link.txt"));
        EXPECT_TRUE(std::filesystem::is_symlink(Root / "chain.txt"));
    }
    dos::SafeReplace replace;
    ASSERT_EQ(Replace("D:\\DANGLING.TXT", "made", replace), dos::deOk) << replace.Message();
    EXPECT_EQ(HostRead("real/new.txt"), "made");
    EXPECT_TRUE(std::filesystem::is_symlink(Root / "dangling.txt"));
    EXPECT_EQ(Names("real"), (std::vector<std::string>{"new.txt", "target.txt"}));
}

TEST_F(SafeReplaceTest, EveryHardLinkSeesTheNewContent) {
    // The old text has 36 characters and the new one 11, so a write into the same file must also
    // cut off the rest.
    Touch("a.txt", "the old content, longer than the new");
    std::filesystem::create_hard_link(Root / "a.txt", Root / "b.txt");
    MarkChanged();
    // An unchanged inode shows that the content went into the existing file. A rename would give
    // one name a new inode and leave the other name with the old text.
    const ino_t inode = HostStat("a.txt").st_ino;
    dos::SafeReplace replace;
    ASSERT_EQ(Replace("D:\\A.TXT", "new content", replace), dos::deOk) << replace.Message();
    EXPECT_EQ(HostRead("a.txt"), "new content");
    EXPECT_EQ(HostRead("b.txt"), "new content");
    EXPECT_EQ(HostStat("b.txt").st_ino, inode);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(SafeReplaceTest, ASourceChangedMeanwhileReplacesNothing) {
    struct ChangeCase {
        const char* What;
        void (*Change)(const std::filesystem::path& file);
    };
    // Each case changes something different: a longer file, a shorter one, one of the same 8 bytes
    // with another time, and another file under the same name.
    const std::vector<ChangeCase> cases = {
        {"grown", [](const std::filesystem::path& f) { std::ofstream(f, std::ios::app) << "!"; }},
        {"cut", [](const std::filesystem::path& f) { std::filesystem::resize_file(f, 1); }},
        {"rewritten",
         [](const std::filesystem::path& f) {
             // Opening for both reading and writing does not truncate, so only the first byte
             // changes and the size stays at 8.
             std::ofstream(f, std::ios::in | std::ios::out) << "X";
             // The first entry leaves the access time alone. The second sets a fixed modification
             // time, so the change does not depend on how finely the clock of the file system
             // ticks.
             const timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
             ::utimensat(AT_FDCWD, f.c_str(), times, 0);
         }},
        {"replaced",
         [](const std::filesystem::path& f) {
             std::ofstream(f.string() + ".new") << "other file";
             std::filesystem::rename(f.string() + ".new", f);
         }},
    };
    for (const ChangeCase& c : cases) {
        Touch("text.txt", "old text");
        dos::File source;
        ASSERT_EQ(source.Open("D:\\TEXT.TXT", dos::OpenMode::ReadOnly), dos::deOk);
        dos::SafeReplace replace;
        ASSERT_EQ(replace.Begin("D:\\TEXT.TXT", &source, "D:\\TEXT.TXT"), dos::deOk);
        std::size_t n = 0;
        ASSERT_EQ(replace.Output().Write("NEW TEXT", 8, n), dos::deOk);
        const std::string before = HostRead("text.txt");
        c.Change(Root / "text.txt");
        // The expected content is read after the change, because what the other writer left must
        // survive the refused commit.
        const std::string changed = HostRead("text.txt");
        EXPECT_NE(replace.Commit(), dos::deOk) << c.What;
        EXPECT_EQ(replace.Failure(), dos::ReplaceFailure::Changed) << c.What;
        EXPECT_EQ(replace.Message(),
                  "D:\\TEXT.TXT changed while it was recoded; it was not replaced.")
            << c.What;
        EXPECT_EQ(HostRead("text.txt"), changed) << c.What;
        EXPECT_EQ(Names(), std::vector<std::string>{"text.txt"}) << c.What;
    }
}

TEST_F(SafeReplaceTest, ASourceReadEarlierIsCheckedByItsStamp) {
    Touch("read.txt", "read into memory");
    ASSERT_EQ(::chmod((Root / "read.txt").c_str(), 0600), 0);
    // The source is not held open here. The stamp taken now is what Commit compares the file with
    // later.
    dos::FileStamp stamp;
    ASSERT_EQ(dos::StampOf("D:\\READ.TXT", stamp), dos::deOk);
    // The unchanged round has to come first: the other one appends to read.txt, after which the
    // stamp no longer fits.
    for (const bool change : {false, true}) {
        dos::SafeReplace replace;
        ASSERT_EQ(replace.Begin("D:\\COPY.TXT", "D:\\READ.TXT", stamp), dos::deOk);
        if (change) std::ofstream(Root / "read.txt", std::ios::app) << " and more";
        std::size_t n = 0;
        ASSERT_EQ(replace.Output().Write("copy", 4, n), dos::deOk);
        EXPECT_EQ(replace.Commit() == dos::deOk, !change);
        if (change) {
            // The message names both files when source and destination differ. When they are the
            // same, as in the test before, it names the file once.
            EXPECT_EQ(replace.Message(),
                      "D:\\READ.TXT changed while it was recoded; D:\\COPY.TXT was not replaced.");
        } else {
            // The copy takes its mode from the source even though only a path and a stamp were
            // given.
            EXPECT_EQ(HostStat("copy.txt").st_mode & 0777, 0600u);
            std::filesystem::remove(Root / "copy.txt");
        }
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"read.txt"});
}

TEST_F(SafeReplaceTest, FailuresKeepTheDestinationAndNameIt) {
    Touch("old.txt", "old");
    Touch("locked.txt", "locked");
    // Root may write to a file of mode 0444, so when the tests run as root the refusal has to come
    // from the mode bits and not from a failed open.
    ASSERT_EQ(::chmod((Root / "locked.txt").c_str(), 0444), 0);
    std::filesystem::create_directory(Root / "dir");
    MarkChanged();
    struct FailCase {
        const char* Dest;
        dos::ReplaceFailure Failure;
        const char* Message;
    };
    const std::vector<FailCase> cases = {
        {"D:\\LOCKED.TXT", dos::ReplaceFailure::ReadOnly, "D:\\LOCKED.TXT is read-only."},
        {"D:\\DIR", dos::ReplaceFailure::Directory, "D:\\DIR is a directory."},
        {"D:\\NODIR\\X.TXT", dos::ReplaceFailure::Create,
         "Cannot create D:\\NODIR\\X.TXT (DOS error 3)."},
    };
    // All three are refused by Begin, before any output is written. DOS error 3 means that the
    // path was not found.
    for (const FailCase& c : cases) {
        dos::SafeReplace replace;
        EXPECT_NE(replace.Begin(c.Dest), dos::deOk) << c.Dest;
        EXPECT_EQ(replace.Failure(), c.Failure) << c.Dest;
        EXPECT_EQ(replace.Message(), c.Message);
    }
    {
        // Abandoned, or destroyed before the commit: the new file goes.
        dos::SafeReplace replace;
        ASSERT_EQ(replace.Begin("D:\\OLD.TXT"), dos::deOk);
        // The fourth name is the new file, which Begin has already made beside the three from the
        // setup. Leaving the block destroys the replace and takes that file away.
        EXPECT_EQ(Names().size(), 4u);
    }
    EXPECT_EQ(HostRead("old.txt"), "old");
    EXPECT_EQ(Names(), (std::vector<std::string>{"dir", "locked.txt", "old.txt"}));
}

TEST_F(SafeReplaceTest, AFileThisUserMayNotWriteIsNotReplaced) {
    // Another user's file in a directory anybody may write: the rename would go through.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    Touch("theirs.txt", "theirs");
    // Whoever may write to a directory without the sticky bit may rename over files in it, whoever
    // owns them. The refusal must therefore come from a check of the file itself.
    ASSERT_EQ(::chmod(Root.c_str(), 0777), 0);
    MarkChanged();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports only through its exit code, as test assertions in it would not reach the
    // parent: 10 means the ids could not be changed, 11 that Begin went through, 12 the wrong
    // failure and 13 the wrong message.
    if (child == 0) {
        // The group ids go first, because once the user id is given up the process may no longer
        // change them.
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(10);
        dos::SafeReplace replace;
        if (replace.Begin("D:\\THEIRS.TXT") == dos::deOk) ::_exit(11);
        if (replace.Failure() != dos::ReplaceFailure::ReadOnly) ::_exit(12);
        ::_exit(replace.Message() == "D:\\THEIRS.TXT is read-only." ? 0 : 13);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(HostRead("theirs.txt"), "theirs");
    EXPECT_EQ(HostStat("theirs.txt").st_uid, 0u);
    EXPECT_EQ(Names(), std::vector<std::string>{"theirs.txt"});
}

TEST_F(SafeReplaceTest, ANewNameTakenMeanwhileIsNotOverwritten) {
    dos::SafeReplace replace;
    ASSERT_EQ(replace.Begin("D:\\FRESH.TXT"), dos::deOk);
    std::size_t n = 0;
    ASSERT_EQ(replace.Output().Write("mine", 4, n), dos::deOk);
    // The name was free at Begin and is taken before Commit. A plain rename would silently replace
    // this file, so the commit has to notice that the name exists.
    Touch("fresh.txt", "theirs");
    EXPECT_NE(replace.Commit(), dos::deOk);
    EXPECT_EQ(replace.Failure(), dos::ReplaceFailure::Taken);
    EXPECT_EQ(HostRead("fresh.txt"), "theirs");
    EXPECT_EQ(Names(), std::vector<std::string>{"fresh.txt"});
}

TEST_F(SafeReplaceTest, ADeviceIsWrittenAsItIs) {
    const DriveMapping devices('N', "/dev");
    dos::SafeReplace replace;
    ASSERT_EQ(Replace("N:\\NULL", "gone", replace), dos::deOk) << replace.Message();
    // Renaming a new file over the device would leave a regular file here, which root would be
    // allowed to do.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    dos::SafeReplace full;
    // Writes to /dev/full fail for want of space. The error may come from the write or from the
    // commit, as Replace returns either.
    EXPECT_NE(Replace("N:\\FULL", "no room", full), dos::deOk);
    EXPECT_EQ(full.Failure(), dos::ReplaceFailure::Write);
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

TEST_F(SafeReplaceTest, ABatchReplacesWhatItCanAndReportsTheRest) {
    Touch("one.txt", "1");
    Touch("sub/two.txt", "2");
    Touch("three.txt", "3");
    ASSERT_EQ(::chmod((Root / "three.txt").c_str(), 0444), 0);
    MarkChanged();
    dos::SafeReplaceBatch batch;
    for (const char* name : {"D:\\ONE.TXT", "D:\\SUB\\TWO.TXT", "D:\\THREE.TXT"}) {
        dos::SafeReplace& item = batch.Add();
        // A refused item has no output to write to, but it stays in the batch, which counts and
        // reports it below.
        if (item.Begin(name) != dos::deOk) continue;
        std::size_t n = 0;
        ASSERT_EQ(item.Output().Write("new", 3, n), dos::deOk);
    }
    // The result is the number of files not replaced, here only THREE.TXT.
    EXPECT_EQ(batch.CommitAll(), 1);
    EXPECT_EQ(batch.Messages(), std::vector<std::string>{"D:\\THREE.TXT is read-only."});
    EXPECT_EQ(HostRead("one.txt"), "new");
    EXPECT_EQ(HostRead("sub/two.txt"), "new");
    EXPECT_EQ(HostRead("three.txt"), "3");
    EXPECT_EQ(Names(), (std::vector<std::string>{"one.txt", "sub", "three.txt"}));
    EXPECT_EQ(Names("sub"), std::vector<std::string>{"two.txt"});
}

TEST_F(SafeReplaceTest, ManyFilesAreFlushedOnceAndAFailedFlushFallsBackToEachFile) {
    struct Case {
        const char* What;
        int FailSyncFs, FailDataSync; // the call that fails, 0 for none
        int SyncFs, DataSync;         // the calls made
        std::string Kept;             // the files that keep their old content
    };
    // Normally one flush of the file system covers all ten files. If it fails, each file is
    // flushed on its own, which makes 10 calls. If the third of those fails too, only f2.txt keeps
    // its old content and the other nine are still replaced.
    const std::vector<Case> cases = {
        {"one flush for all", 0, 0, 1, 0, ""},
        {"the file system's flush fails", 1, 0, 1, 10, ""},
        {"and so does the third file's", 1, 3, 1, 10, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        for (int i = 0; i < 10; ++i)
            Touch("f" + std::to_string(i) + ".txt", "old");
        MarkChanged();
        dos::host::ClearFailures();
        if (c.FailSyncFs != 0) dos::host::FailCall(dos::host::Call::SyncFs, c.FailSyncFs, EIO);
        if (c.FailDataSync != 0)
            dos::host::FailCall(dos::host::Call::DataSync, c.FailDataSync, EIO);
        dos::SafeReplaceBatch batch;
        for (int i = 0; i < 10; ++i) {
            dos::SafeReplace& item = batch.Add();
            ASSERT_EQ(item.Begin("D:\\F" + std::to_string(i) + ".TXT"), dos::deOk);
            std::size_t n = 0;
            ASSERT_EQ(item.Output().Write("new", 3, n), dos::deOk);
        }
        // Kept holds one digit for each file that stays old, so its length is also the number of
        // failures: "2" means one failure, at f2.txt.
        EXPECT_EQ(batch.CommitAll(), static_cast<int>(c.Kept.size()));
        EXPECT_EQ(dos::host::CallsMade(dos::host::Call::SyncFs), c.SyncFs);
        EXPECT_EQ(dos::host::CallsMade(dos::host::Call::DataSync), c.DataSync);
        for (int i = 0; i < 10; ++i) {
            const bool kept = c.Kept.find(static_cast<char>('0' + i)) != std::string::npos;
            EXPECT_EQ(HostRead("f" + std::to_string(i) + ".txt"), kept ? "old" : "new") << i;
        }
        EXPECT_EQ(Names().size(), 10u) << "nothing left beside";
        // Injected failures outlast the batch, so they are cleared before the next round or test
        // makes host calls.
        dos::host::ClearFailures();
    }
}

TEST_F(SafeReplaceTest, WorkFilesArePrivateUniqueAndNeverFollowAPlantedLink) {
    dos::WorkFile first;
    ASSERT_EQ(first.Create("D:\\", dos::WorkKind::Temporary), dos::deOk);
    const std::string name = std::filesystem::path(first.HostPath()).filename();
    long pid = 0;
    ASSERT_TRUE(dos::WorkFile::IsWorkName(name, dos::WorkKind::Temporary, &pid)) << name;
    EXPECT_EQ(pid, ::getpid());
    EXPECT_EQ(HostStat(name).st_mode & 07777, 0600u);
    // Links planted under the next names this run would choose point at a victim.
    Touch("victim.txt", "keep");
    const std::string prefix = "rux" + std::to_string(::getpid()) + "-";
    // The names have the form rux, process id, dash, number, .tmp. The conversion stops at the
    // dot, which leaves the number.
    const unsigned number = std::stoul(name.substr(prefix.size()));
    // Five names in a row are taken, so the next file must skip them. Opening one without
    // insisting on a new file would write through the link into victim.txt.
    for (unsigned n = number + 1; n <= number + 5; ++n)
        std::filesystem::create_symlink("victim.txt", Root / (prefix + std::to_string(n) + ".tmp"));
    dos::WorkFile second;
    ASSERT_EQ(second.Create("D:", dos::WorkKind::Temporary), dos::deOk);
    std::size_t n = 0;
    ASSERT_EQ(second.Handle().Write("data", 4, n), dos::deOk);
    EXPECT_FALSE(std::filesystem::is_symlink(second.HostPath()));
    EXPECT_EQ(HostRead("victim.txt"), "keep");
    second.Remove();
    EXPECT_FALSE(std::filesystem::exists(second.HostPath()));
}

TEST_F(SafeReplaceTest, LeftoversOfDeadRunsGoTheRestStays) {
    const std::string dead = std::to_string(DeadPid());
    // The parent waits for this process, so its id belongs to a running one.
    const std::string alive = std::to_string(::getppid());
    Touch("ruxtmp" + dead + "-1.txt", "left by a killed run");
    Touch("rux" + dead + "-7.tmp", "left by a killed run");
    Touch("ruxtmp" + dead + "-2.txt", "still held");
    Touch("ruxtmp" + alive + "-1.txt", "a running run's");
    Touch("ruxtmp.txt", "the user's");
    Touch("rux.tmp", "the user's");
    // The part after the dash is not a number, so this is no work file name even though the
    // process id is a dead one.
    Touch("ruxtmp" + dead + "-x.txt", "the user's");
    const int held = ::open((Root / ("ruxtmp" + dead + "-2.txt")).c_str(), O_RDONLY);
    // The lock belongs to this open file and conflicts with one taken through another open, even
    // in the same process. It must last until both cleaning steps below are over.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    MarkChanged();
    // A replace and a temporary work file are both made, as leftovers come in two name forms.
    // Afterwards the two files of the dead run that nobody holds, -1.txt and -7.tmp, are gone.
    dos::SafeReplace replace;
    ASSERT_EQ(Replace("D:\\NEW.TXT", "new", replace), dos::deOk);
    dos::WorkFile temp;
    ASSERT_EQ(temp.Create(Root.string(), dos::WorkKind::Temporary), dos::deOk);
    temp.Remove();
    ::close(held);
    std::vector<std::string> kept = {"new.txt",
                                     "rux.tmp",
                                     "ruxtmp" + alive + "-1.txt",
                                     "ruxtmp" + dead + "-2.txt",
                                     "ruxtmp" + dead + "-x.txt",
                                     "ruxtmp.txt"};
    // Where the names with process ids sort depends on the ids of this run.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(Names(), kept);
}

TEST_F(SafeReplaceTest, TemporaryDirectoryFallsBackToTmpdirThenTmpInDosForm) {
    ::setenv("TMP", "D:\\WORK", 1);
    ::setenv("TMPDIR", "/var/tmp/", 1);
    // The variable named in the call wins over TMPDIR while both are set. Once it is gone, TMPDIR
    // is used without its final slash, and with neither set the answer is /tmp.
    EXPECT_EQ(dos::TemporaryDirectory("TMP"), "D:\\WORK");
    ::unsetenv("TMP");
    // C: is the host root: a host path has its DOS form there.
    EXPECT_EQ(dos::TemporaryDirectory("TMP"), "C:\\VAR\\TMP");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(dos::TemporaryDirectory("TMP"), "C:\\TMP");
    // No drive holds /tmp: it stays a host path, and work files are made there all the same.
    const DriveMapping noHostRoot('C', Root.string());
    EXPECT_EQ(dos::TemporaryDirectory("TMP"), "/tmp");
    dos::WorkFile temp;
    // The appended backslash shows that a host directory may end in a DOS separator and still be
    // used.
    ASSERT_EQ(temp.Create(dos::TemporaryDirectory("TMP") + "\\", dos::WorkKind::Temporary),
              dos::deOk);
    EXPECT_TRUE(temp.HostPath().starts_with("/tmp/rux")) << temp.HostPath();
}

} // namespace
