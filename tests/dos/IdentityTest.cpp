/*
 * Checks that an identity taken when an entry was listed protects later operations on its name.
 * Found reads the identity from a search; CheckFileId, Erase and Rename then take it along with
 * the name and answer deFileNotFound if the name now leads to a different entry. The identity must
 * therefore be taken before the host is changed. GetFileId describes the entry itself, whereas
 * GetTargetId follows links to what they name.
 */
#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

namespace {

using IdentityTest = ScratchDriveTest<'D', DriveRole::Current>;

// A full path without wildcards serves as the search pattern, so at most that one entry is found.
// The checks are EXPECT because ASSERT cannot be used in a function that returns a value; after a
// failure the caller still gets whatever Id the record holds.
dos::FileId Found(const std::string& path) {
    dos::SearchRec rec;
    EXPECT_EQ(dos::FindFirst(path, dos::faAnyFile, rec), dos::deOk) << path;
    EXPECT_TRUE(rec.Id.Known()) << path;
    return rec.Id;
}

TEST_F(IdentityTest, ANameActsOnlyOnTheEntryItWasShownFor) {
    struct Case {
        const char* What;
        const char* Shown; // the name as the list showed it
        // Runs between the listing and the operations, playing the part of another program.
        std::function<void(const std::filesystem::path&)> Meanwhile;
        const char* Survivor; // host file that must stay as it was
    };
    const std::vector<Case> cases = {
        {"replaced by another file", "D:\\NOTES.TXT",
         [](const std::filesystem::path& root) {
             // Renaming over an existing file replaces it, so notes.txt now holds the entry that
             // was other.txt.
             std::filesystem::rename(root / "other.txt", root / "notes.txt");
         },
         "notes.txt"},
        {"deleted and made again, often under the same inode number", "D:\\NOTES.TXT",
         [](const std::filesystem::path& root) {
             std::filesystem::remove(root / "notes.txt");
             // The new file may get the freed inode number, so the inode number alone cannot serve
             // as the identity.
             std::ofstream(root / "notes.txt") << "made again";
         },
         "notes.txt"},
        {"renamed away", "D:\\LONGRE~1.TXT",
         [](const std::filesystem::path& root) {
             std::filesystem::rename(root / "Long Report.txt", root / "Moved Report.txt");
         },
         "Moved Report.txt"},
        {"another file holds the letter case", "D:\\README",
         [](const std::filesystem::path& root) {
             std::filesystem::remove(root / "README");
             // The name README exists again, but it belongs to the file that was readme when the
             // list was shown.
             std::filesystem::rename(root / "readme", root / "README");
         },
         "README"},
    };
    for (const Case& c : cases) {
        for (const auto& e : std::filesystem::directory_iterator(Drive.Root))
            std::filesystem::remove_all(e.path());
        // Each file contains its own name, so the text read later tells which file is there.
        for (const char* name : {"notes.txt", "other.txt", "Long Report.txt", "README", "readme"})
            Drive.Write(name, name);
        Drive.MarkChanged();
        const dos::FileId shown = Found(c.Shown);
        c.Meanwhile(Drive.Root);
        Drive.MarkChanged();
        // Read after the outside change, so the comparison below covers only what the dos:: calls
        // do.
        const auto before = Drive.Read(c.Survivor);
        EXPECT_EQ(dos::CheckFileId(c.Shown, shown), dos::deFileNotFound) << c.What;
        EXPECT_EQ(dos::Erase(c.Shown, shown), dos::deFileNotFound) << c.What;
        EXPECT_EQ(dos::Rename(c.Shown, "D:\\GONE.TXT", shown), dos::deFileNotFound) << c.What;
        EXPECT_EQ(Drive.Read(c.Survivor), before) << c.What;
        EXPECT_FALSE(Drive.Exists("gone.txt")) << c.What;
    }
}

TEST_F(IdentityTest, TheShownEntryItselfIsActedOn) {
    Drive.Write("a.txt", "a");
    Drive.Write("b.txt", "b");
    const dos::FileId a = Found("D:\\A.TXT");
    dos::FileId now;
    ASSERT_EQ(dos::GetFileId("d:\\a.txt", now), dos::deOk);
    // The direct lookup, given in lower case, must agree with the identity the search reported.
    EXPECT_EQ(now, a);
    EXPECT_NE(Found("D:\\B.TXT"), a);
    EXPECT_EQ(dos::CheckFileId("D:\\A.TXT", a), dos::deOk);
    EXPECT_EQ(dos::Rename("D:\\A.TXT", "D:\\C.TXT", a), dos::deOk);
    EXPECT_EQ(dos::Erase("D:\\C.TXT", a), dos::deOk); // a rename keeps the identity
    EXPECT_FALSE(Drive.Exists("c.txt"));
    EXPECT_EQ(dos::Erase("D:\\B.TXT", dos::FileId{}), dos::deOk); // unknown: no check
    EXPECT_EQ(dos::GetFileId("D:\\B.TXT", now), dos::deFileNotFound);
}

TEST_F(IdentityTest, ALinkIsItsOwnEntry) {
    Drive.Write("target.txt", "t");
    std::filesystem::create_symlink("target.txt", Drive.Root / "link.txt");
    const dos::FileId link = Found("D:\\LINK.TXT");
    EXPECT_NE(link, Found("D:\\TARGET.TXT"));
    // Another link to the same file put in its place is another entry.
    std::filesystem::create_symlink("target.txt", Drive.Root / "link.new");
    // Both links point to target.txt, so only the identity of the link itself can tell them apart.
    std::filesystem::rename(Drive.Root / "link.new", Drive.Root / "link.txt");
    Drive.MarkChanged();
    EXPECT_EQ(dos::Erase("D:\\LINK.TXT", link), dos::deFileNotFound);
    EXPECT_TRUE(Drive.Exists("link.txt"));
}

TEST_F(IdentityTest, ATargetIdentityFollowsLinksToWhatTheyName) {
    Drive.MakeDir("docs/sub");
    // A relative link is resolved from the directory that holds it: from docs/sub, the two dots
    // lead to docs.
    std::filesystem::create_directory_symlink("..", Drive.Root / "docs/sub/up");
    std::filesystem::create_directory_symlink("docs", Drive.Root / "alias");
    dos::FileId docs, up, alias, sub;
    ASSERT_EQ(dos::GetTargetId("D:\\DOCS", docs), dos::deOk);
    ASSERT_EQ(dos::GetTargetId("D:\\DOCS\\SUB\\UP", up), dos::deOk);
    ASSERT_EQ(dos::GetTargetId("D:\\ALIAS", alias), dos::deOk);
    ASSERT_EQ(dos::GetTargetId("D:\\DOCS\\SUB", sub), dos::deOk);
    EXPECT_EQ(up, docs);
    EXPECT_EQ(alias, docs);
    EXPECT_NE(sub, docs);
    dos::FileId own;
    ASSERT_EQ(dos::GetFileId("D:\\ALIAS", own), dos::deOk);
    EXPECT_NE(own, alias) << "the link's own identity is another";
    EXPECT_EQ(dos::GetTargetId("D:\\NOWHERE", own), dos::deFileNotFound);
    // The previous GetFileId had filled own, so this shows that a failed lookup clears the old
    // identity.
    EXPECT_FALSE(own.Known());
}

} // namespace
