// Recodings with faults injected: every write, close, flush and rename in turn fails, the disk
// runs full, another program changes the file. After every fault the source is as it was, the
// target holds either its old content or the whole new one, and nothing is left that stands in
// the next recoding's way.

#include "common/DriveMapping.h"
#include "common/ScratchDrive.h"
#include "dos/HostCalls.h"
#include "recode/CodeTables.h"
#include "recode/RecodeFile.h"
#include "recode/TestTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sys/mount.h>
#include <unistd.h>
#include <vector>

namespace {

namespace host = dos::host;

// Expected result of the code pair 2, 3: TestFlip acts on the byte first and TestMirror on what
// that gives. The order matters wherever the two mappings do not commute.
std::uint8_t TwoStage(std::uint8_t b) {
    return TestMirror(TestFlip(b));
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no recoding starts without
        // its tables. TearDown still runs.
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
        Drive.Write("tmp/.keep", "");
        // An inherited TMP is overwritten. Files() lists this directory too, so a temporary file
        // left in it shows up in the comparisons.
        setenv("TMP", Drive.Dos("tmp").c_str(), 1);
        // Each byte lies in 0x80 to 0xFF: i = 0 gives 0x80, i = 1 gives 0x8D. The term i * 13
        // alone would repeat after 128 bytes. Adding i / 977 shifts the pattern by one every 977
        // bytes, so that blocks written in the wrong order or twice do not pass unnoticed.
        for (std::size_t i = 0; i < Source.size(); ++i)
            Source[i] = static_cast<char>(0x80 | ((i * 13 + i / 977) & 0x7F));
    }
    // Runs after a failed assertion as well, so neither an armed fault nor TMP reaches the next
    // test in this process.
    void TearDown() override {
        host::ClearFailures();
        unsetenv("TMP");
    }

    // What the drive holds besides the tables, and what TMP holds besides its keeper.
    [[nodiscard]] std::vector<std::string> Files() const {
        std::vector<std::string> names = Drive.List();
        std::erase(names, "data");
        std::erase(names, "tmp");
        // The prefix tells a leftover in tmp from a file of the same name in the root.
        for (const std::string& name : Drive.List("tmp"))
            if (name != ".keep") names.push_back("tmp/" + name);
        return names;
    }

    ScratchDrive Drive{'T', DriveRole::Current};
    // Thirty blocks and a piece: many writes, and more than one round of two passes.
    std::string Source = std::string(30 * RecodeBlockSize + 333, '\0');
};

// One way of calling RecodeFile, with the state the target is in beforehand. The rows of Recodings
// cross three kinds of target with one and two passes.
struct Recoding {
    const char* What;
    const char* Target; // empty: in place
    // Source and target code. The pair 1, 2 is expected to act as TestFlip, the pair 2, 3 as
    // TwoStage; the tests choose between them by Codes[0] == 1.
    std::uint8_t Codes[2];
    // Must stay false for rows in place: out.txt would be written for them too, but the expected
    // file list names it only when there is a separate target.
    bool OldTarget;
};

const std::vector<Recoding> Recodings = {
    {"in place", "", {1, 2}, false},          {"in place, two passes", "", {2, 3}, false},
    {"new target", "out.txt", {1, 2}, false}, {"new target, two passes", "out.txt", {2, 3}, false},
    {"old target", "out.txt", {1, 2}, true},  {"old target, two passes", "out.txt", {2, 3}, true},
};

// A kind of host call and the errno it fails with; which call of that kind fails is counted by the
// loops in the tests.
struct Fault {
    host::Call Call;
    int Error;
};

const std::vector<Fault> Faults = {
    {host::Call::Write, ENOSPC}, {host::Call::Write, EIO},  {host::Call::Close, EIO},
    {host::Call::DataSync, EIO}, {host::Call::Rename, EIO},
};

// For each recoding and fault, the first call of the kind fails, then the second, and so on until
// a run makes fewer than n such calls. With three renames in a recoding, n = 1, 2 and 3 hit and n
// = 4 ends the loop, so the number of calls need not be known here.
TEST_F(FaultTest, EveryFailedWriteCloseFlushOrRenameKeepsTheFilesWhole) {
    int injected = 0;
    for (const Recoding& r : Recodings) {
        const bool inPlace = std::string(r.Target).empty();
        const std::string target = inPlace ? "src.txt" : r.Target;
        const std::string recoded = Mapped(Source, r.Codes[0] == 1 ? TestFlip : TwoStage);
        for (const Fault& f : Faults) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(r.What) + ", call kind " +
                             std::to_string(static_cast<int>(f.Call)) + " number " +
                             std::to_string(n));
                // Written anew for each n, since a successful run in place has replaced the
                // content.
                Drive.Write("src.txt", Source);
                // An earlier round may have left out.txt behind, and a row with a new target must
                // start without it. Removing a missing file is no error.
                std::filesystem::remove(Drive.Host("out.txt"));
                if (r.OldTarget) Drive.Write("out.txt", "old target");
                host::ClearFailures();
                host::FailCall(f.Call, n, f.Error);
                const std::uint8_t result =
                    RecodeFile(Drive.Dos("src.txt"), Drive.Dos(target), r.Codes[0], r.Codes[1]);
                // Fewer than n calls of this kind mean that the fault never came into play and
                // that a higher n would not reach it either.
                const bool hit = host::CallsMade(f.Call) >= n;
                host::ClearFailures();

                if (!inPlace) {
                    // Comparing inside ASSERT_TRUE makes a failure print the expression only, not
                    // two long binary strings.
                    ASSERT_TRUE(Drive.Read("src.txt") == Source);
                }
                // An absent file gives an empty optional, which compares unequal to any string, so
                // the comparisons below also fail when the target is missing.
                const std::optional<std::string> now = Drive.Read(target);
                // A fault that was hit may still end in rfDone. What counts is that the result and
                // the target's content agree.
                if (result == rfDone) {
                    ASSERT_TRUE(now == recoded);
                } else {
                    ASSERT_FALSE(RecodeFailureText().empty());
                    if (inPlace) {
                        ASSERT_TRUE(now == Source);
                    } else if (r.OldTarget) {
                        ASSERT_TRUE(now == "old target");
                    } else {
                        ASSERT_FALSE(now.has_value());
                    }
                }
                std::vector<std::string> expected = {"src.txt"};
                // out.txt belongs there if it existed before or the recoding succeeded. A failed
                // recoding to a new target leaves src.txt alone; a failed one over an old target
                // leaves both.
                if (!inPlace && (r.OldTarget || result == rfDone)) expected.push_back("out.txt");
                // out.txt is added after src.txt but sorts before it, and the vectors are compared
                // element by element.
                std::sort(expected.begin(), expected.end());
                ASSERT_EQ(Files(), expected);
                // Leaving only here puts the last run, the one without a fault, through the same
                // checks, while injected counts just the runs that were hit.
                if (!hit) break;
                ++injected;
            }
        }
        // Nothing left behind stands in the way of the next recoding.
        Drive.Write("src.txt", Source);
        // The target is not removed first, so this recoding has to cope with whatever the last
        // round left in its place.
        ASSERT_EQ(RecodeFile(Drive.Dos("src.txt"), Drive.Dos(target), r.Codes[0], r.Codes[1]),
                  rfDone)
            << r.What;
    }
    // Guards against a test that passes without testing: if no fault were ever hit, each loop
    // would end at n = 1 with its checks met. Six recodings by five faults make 30 loops, so more
    // than 100 hits means over three per loop on average.
    EXPECT_GT(injected, 100);
}

// Both names share one inode, and the recoding must keep it so. Three ends are accepted: the new
// content under both names, the old content with no ruxsave file, or a failure with exactly one
// ruxsave file that holds the whole new content.
TEST_F(FaultTest, AHardLinkedFileIsEitherWholeOrItsWholeNewContentIsKept) {
    const std::string recoded = Mapped(Source, TestFlip);
    for (const Fault& f : Faults) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::to_string(static_cast<int>(f.Call)) + " number " + std::to_string(n));
            // Both names must go: create_hard_link throws if b.txt still exists.
            std::filesystem::remove(Drive.Host("a.txt"));
            std::filesystem::remove(Drive.Host("b.txt"));
            // A ruxsave file from the previous round would be counted as this round's and upset
            // the check for exactly one.
            for (const std::string& name : Drive.List())
                if (name.starts_with("ruxsave")) std::filesystem::remove(Drive.Host(name));
            Drive.Write("a.txt", Source);
            std::filesystem::create_hard_link(Drive.Host("a.txt"), Drive.Host("b.txt"));
            host::ClearFailures();
            host::FailCall(f.Call, n, f.Error);
            const std::uint8_t result = RecodeFile(Drive.Dos("a.txt"), Drive.Dos("a.txt"), 1, 2);
            const bool hit = host::CallsMade(f.Call) >= n;
            host::ClearFailures();

            // Had a.txt been replaced by a new file, b.txt would still hold the old content and
            // the two would differ.
            ASSERT_TRUE(Drive.Read("a.txt") == Drive.Read("b.txt"));
            std::vector<std::string> kept;
            for (const std::string& name : Files())
                if (name.starts_with("ruxsave")) kept.push_back(name);
            if (result == rfDone) {
                ASSERT_TRUE(Drive.Read("a.txt") == recoded);
                ASSERT_TRUE(kept.empty());
            } else if (kept.empty()) {
                ASSERT_TRUE(Drive.Read("a.txt") == Source);
            } else {
                // Rewriting the file in its own inode stopped halfway: the message says where
                // the whole new content is.
                ASSERT_EQ(kept.size(), 1u);
                ASSERT_TRUE(Drive.Read(kept.front()) == recoded);
                ASSERT_NE(RecodeFailureText().find("complete new content"), std::string::npos)
                    << RecodeFailureText();
            }
            if (!hit) break;
        }
    }
}

TEST_F(FaultTest, ASourceChangedAtAnyWriteIsNeverReplaced) {
    for (const Recoding& r : Recodings) {
        const bool inPlace = std::string(r.Target).empty();
        const std::string target = inPlace ? "src.txt" : r.Target;
        // Tries writes 1, 8, 15 and so on up to 78, a sample from the start to far into the
        // recoding.
        for (int n = 1; n < 80; n += 7) {
            SCOPED_TRACE(std::string(r.What) + ", write " + std::to_string(n));
            Drive.Write("src.txt", Source);
            std::filesystem::remove(Drive.Host("out.txt"));
            if (r.OldTarget) Drive.Write("out.txt", "old target");
            host::ClearFailures();
            // Set by the callback, which holds it by reference; it stays false when the recoding
            // makes fewer than n writes.
            bool changed = false;
            host::RunBefore(host::Call::Write, n, [&] {
                Drive.Write("src.txt", "rewritten by another program");
                changed = true;
            });
            const std::uint8_t result =
                RecodeFile(Drive.Dos("src.txt"), Drive.Dos(target), r.Codes[0], r.Codes[1]);
            host::ClearFailures();
            // Without the change this run was an ordinary recoding, and a larger n would not be
            // reached either.
            if (!changed) break;
            ASSERT_EQ(result, rfSourceChanged);
            ASSERT_TRUE(Drive.Read("src.txt") == "rewritten by another program");
            if (!inPlace) {
                // With no old target the expected value is an empty optional: out.txt must not
                // exist at all.
                ASSERT_TRUE(
                    Drive.Read("out.txt") ==
                    (r.OldTarget ? std::optional<std::string>("old target") : std::nullopt));
            }
        }
    }
}

// A small file system of its own stands for a full disk.
class FullDiskTest : public FaultTest {
protected:
    void SetUp() override {
        FaultTest::SetUp();
        // mkdtemp puts the generated name into this array, so it must be writable, and Mount can
        // take it only afterwards.
        char pattern[] = "/tmp/rux-full-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Mount = pattern;
        // Mounting needs privileges that a test run often lacks; the test is then skipped, not
        // failed.
        if (mount("tmpfs", Mount.c_str(), "tmpfs", 0, "size=256k,mode=0755") != 0) {
            // Taken before rmdir, which may overwrite errno.
            const std::string why = std::strerror(errno);
            rmdir(Mount.c_str());
            // An empty Mount tells TearDown, which runs after a skip too, that there is nothing to
            // unmount.
            Mount.clear();
            GTEST_SKIP() << "no small tmpfs for a full disk (mount refused: " << why << ")";
        }
        Disk = std::make_unique<DriveMapping>('F', Mount);
    }
    void TearDown() override {
        if (!Mount.empty()) {
            // The mapping goes before the directory it points to. MNT_DETACH takes the file system
            // out of the tree even if a file on it is still open, and only then can rmdir remove
            // the mount point.
            Disk.reset();
            umount2(Mount.c_str(), MNT_DETACH);
            rmdir(Mount.c_str());
        }
        FaultTest::TearDown();
    }
    [[nodiscard]] std::vector<std::string> MountFiles() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Mount))
            names.push_back(e.path().filename().string());
        // directory_iterator gives names in no particular order.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Mount;
    std::unique_ptr<DriveMapping> Disk;
};

// With letter.txt and filler.bin on the 256 KiB disk, less than 100 KiB stays free, so a second
// copy of letter.txt cannot be completed.
TEST_F(FullDiskTest, AFullDiskKeepsTheFileAndLeavesNothingBehind) {
    const std::string text(100 * 1024, '\x80');
    const auto write = [&](const std::string& name, std::size_t size) {
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // the next step. The min keeps write from reading past the end of text.
        std::ofstream(Mount + "/" + name, std::ios::binary)
            .write(text.data(), static_cast<long>(std::min(size, text.size())));
    };
    write("letter.txt", text.size());
    write("filler.bin", 120 * 1024);
    struct DiskCase {
        const char* What;
        std::string Tmp;
        std::uint8_t Codes[2];
    };
    const std::vector<DiskCase> cases = {
        {"in place", Drive.Dos("tmp"), {1, 2}},
        {"in place, two passes", Drive.Dos("tmp"), {2, 3}},
        {"two passes through the full disk", "F:", {2, 3}},
    };
    for (const DiskCase& c : cases) {
        // The first two cases keep temporary files on T:, the third sends them to the full disk
        // itself.
        setenv("TMP", c.Tmp.c_str(), 1);
        EXPECT_EQ(RecodeFile("F:\\LETTER.TXT", "F:\\LETTER.TXT", c.Codes[0], c.Codes[1]),
                  rfShortWrite)
            << c.What;
        EXPECT_NE(RecodeFailureText().find("disk full"), std::string::npos) << RecodeFailureText();
        std::ifstream in(Mount + "/letter.txt", std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == text) << c.What;
        EXPECT_EQ(MountFiles(), (std::vector<std::string>{"filler.bin", "letter.txt"})) << c.What;
        // Nothing is written to T: by this test, so a single name here would be a leftover.
        EXPECT_TRUE(Files().empty()) << c.What;
    }
    // With room again, the same recoding succeeds.
    std::filesystem::remove(Mount + "/filler.bin");
    // The last case left TMP on F:. There 156 KiB are free now, enough for one more copy of 100
    // KiB but not for two.
    setenv("TMP", Drive.Dos("tmp").c_str(), 1);
    EXPECT_EQ(RecodeFile("F:\\LETTER.TXT", "F:\\LETTER.TXT", 2, 3), rfDone) << RecodeFailureText();
    std::ifstream in(Mount + "/letter.txt", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == Mapped(text, TwoStage));
    EXPECT_EQ(MountFiles(), std::vector<std::string>{"letter.txt"});
}

// The disk has 256 - 60 - 40 = 156 KiB free. A recoded copy of 120 KiB, two bytes for one, would
// leave 36 KiB, while the file itself would have to grow by 60.
TEST_F(FullDiskTest, AHardLinkedFileWithoutRoomToGrowKeepsItsContent) {
    // The recoded copy fits beside the file, the longer content in the file's own inode does not.
    const std::string text(60 * 1024, '\x80');
    std::ofstream(Mount + "/letter.txt", std::ios::binary)
        .write(text.data(), static_cast<long>(text.size()));
    std::ofstream(Mount + "/filler.bin", std::ios::binary)
        .write(text.data(), static_cast<long>(40 * 1024));
    ASSERT_EQ(link((Mount + "/letter.txt").c_str(), (Mount + "/other.txt").c_str()), 0);
    EXPECT_NE(RecodeFile("F:\\LETTER.TXT", "F:\\LETTER.TXT", 1, TestUtf8Code), rfDone);
    EXPECT_NE(RecodeFailureText().find("no room"), std::string::npos) << RecodeFailureText();
    // Read through the second name, which shows the shared inode itself.
    std::ifstream in(Mount + "/other.txt", std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == text);
    // Just the three names from before: unlike a rewrite that stopped halfway, this failure leaves
    // no saved copy.
    EXPECT_EQ(MountFiles(), (std::vector<std::string>{"filler.bin", "letter.txt", "other.txt"}));
}

} // namespace
