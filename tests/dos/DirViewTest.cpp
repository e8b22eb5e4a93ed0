#include "common/ListedNames.h"
#include "common/RunShell.h"
#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <set>
#include <thread>
#include <vector>

namespace {

using DirViewTest = ScratchDriveTest<'D', DriveRole::Current>;

void MakeEmptyFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ::close(fd);
}

TEST_F(DirViewTest, ChangesInAHugeDirectoryMoveNoOtherAlias) {
    constexpr int Count = 100000;
    const auto big = Drive.Root / "big";
    const auto host = [&](int i) {
        return "document number " + std::to_string(100000 + i) + ".txt";
    };
    std::filesystem::create_directory(big);
    for (int i = 0; i < Count; ++i)
        MakeEmptyFile(big / host(i));
    const std::set<std::string> before = ListedNames("D:\\BIG");
    ASSERT_EQ(before.size(), static_cast<std::size_t>(Count));
    // Aliases are numbered in host name order: entry i is DOCUME~<i+1> and its shorter forms.
    const auto alias = [&](int i) {
        const std::string number = "~" + std::to_string(i + 1);
        return std::string("DOCUME").substr(0, 8 - number.size()) + number + ".TXT";
    };

    // A rename, an erase and a create, each seen at once, with no alias moving.
    ASSERT_EQ(dos::Rename("D:\\BIG\\" + alias(0), "D:\\BIG\\Document renamed.txt"), dos::deOk);
    ASSERT_EQ(dos::Erase("D:\\BIG\\" + alias(1)), dos::deOk);
    dos::File made;
    ASSERT_EQ(made.CreateNew("D:\\BIG\\Document number 000.txt"), dos::deOk);
    ASSERT_EQ(made.Close(), dos::deOk);

    std::set<std::string> after = ListedNames("D:\\BIG");
    ASSERT_EQ(after.size(), static_cast<std::size_t>(Count));
    std::set<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::inserter(added, added.end()));
    std::set<std::string> removed;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                        std::inserter(removed, removed.end()));
    // The erased file's alias stays its own for the run: the new entries take new numbers.
    EXPECT_EQ(removed, (std::set<std::string>{alias(0), alias(1)}));
    ASSERT_EQ(added.size(), 2u);
    std::set<std::string> newHosts;
    for (const std::string& a : added)
        newHosts.insert(dos::HostPath("D:\\BIG\\" + a).value_or("?"));
    EXPECT_EQ(newHosts, (std::set<std::string>{(big / "Document number 000.txt").string(),
                                               (big / "Document renamed.txt").string()}));
    for (int i = 2; i < Count; i += 9973)
        EXPECT_EQ(dos::HostPath("D:\\BIG\\" + alias(i)), (big / host(i)).string()) << alias(i);
}

TEST_F(DirViewTest, AChangeByAnotherProgramIsSeenAlsoRightAfterOneMadeHere) {
    Drive.Write("old.txt", "x");
    Drive.Write("Long Name Kept.txt", "x");
    ASSERT_EQ(ListedNames("D:"), (std::set<std::string>{"LONGNA~1.TXT", "OLD.TXT"}));
    // Our change, then at once, within the same tick of the directory time, one by another
    // process.
    dos::File f;
    ASSERT_EQ(f.Create("D:\\MINE.TXT"), dos::deOk);
    ASSERT_EQ(f.Close(), dos::deOk);
    ASSERT_NO_FATAL_FAILURE(
        RunShell("cd '" + Drive.Root.string() + "' && mv old.txt new.txt && : > theirs.txt"));

    const std::set<std::string> wanted = {"LONGNA~1.TXT", "MINE.TXT", "NEW.TXT", "THEIRS.TXT"};
    std::set<std::string> seen;
    for (int i = 0; i < 300 && seen != wanted; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = ListedNames("D:");
    }
    EXPECT_EQ(seen, wanted);
    EXPECT_EQ(dos::HostPath("D:\\LONGNA~1.TXT"), (Drive.Root / "Long Name Kept.txt").string());
}

TEST_F(DirViewTest, ASearchGoesOnWhereItWasWhileTheDirectoryChanges) {
    for (const char* name : {"a.txt", "c.txt", "e.txt", "g.txt"})
        Drive.Write(name, "x");
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("D:\\*.TXT", 0, rec), dos::deOk);
    EXPECT_EQ(rec.Name, "A.TXT");
    ASSERT_EQ(dos::FindNext(rec), dos::deOk);
    EXPECT_EQ(rec.Name, "C.TXT");
    // The entry just given goes, one before it comes, one after it comes and one goes.
    ASSERT_EQ(dos::Erase("D:\\C.TXT"), dos::deOk);
    dos::File f;
    ASSERT_EQ(f.Create("D:\\B.TXT"), dos::deOk);
    ASSERT_EQ(f.Create("D:\\D.TXT"), dos::deOk);
    ASSERT_EQ(f.Close(), dos::deOk);
    ASSERT_EQ(dos::Erase("D:\\E.TXT"), dos::deOk);
    std::vector<std::string> rest;
    while (dos::FindNext(rec) == dos::deOk)
        rest.push_back(rec.Name);
    EXPECT_EQ(rest, (std::vector<std::string>{"D.TXT", "G.TXT"}));
}

TEST_F(DirViewTest, AliasesOutliveTheViewsOfManyDirectoriesSeenSince) {
    std::filesystem::create_directory(Drive.Root / "keep");
    MakeEmptyFile(Drive.Root / "keep" / "long name b.txt");
    ASSERT_EQ(ListedNames("D:\\KEEP"), (std::set<std::string>{"LONGNA~1.TXT"}));
    // Far more directories than views are kept, each with aliases of its own.
    for (int i = 0; i < 200; ++i) {
        const std::string name = "d" + std::to_string(i);
        std::filesystem::create_directory(Drive.Root / name);
        MakeEmptyFile(Drive.Root / name / "another long name.txt");
        MakeEmptyFile(Drive.Root / name / "short.txt");
        ASSERT_EQ(ListedNames("D:\\" + name), (std::set<std::string>{"ANOTHE~1.TXT", "SHORT.TXT"}));
    }
    // A name before it in host order comes later: the first alias stays with its entry.
    MakeEmptyFile(Drive.Root / "keep" / "long name a.txt");
    EXPECT_EQ(ListedNames("D:\\KEEP"), (std::set<std::string>{"LONGNA~1.TXT", "LONGNA~2.TXT"}));
    EXPECT_EQ(dos::HostPath("D:\\KEEP\\LONGNA~1.TXT"),
              (Drive.Root / "keep" / "long name b.txt").string());
}

} // namespace
