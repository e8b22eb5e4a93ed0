// Whether a directory can be listed, which a search cannot tell from an empty listing.

#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using DirAccessTest = ScratchDriveTest<'D', DriveRole::Current>;

TEST_F(DirAccessTest, TellsMissingDirectoriesFromReadableOnes) {
    Drive.Write("sub/file.txt", "x");
    // D: without a backslash means the current directory, here the root. A file in the directory's
    // place counts as a missing path, while an unmapped letter has an error of its own.
    const std::pair<const char*, dos::DosError> cases[] = {
        {"D:", dos::deOk},
        {"D:\\", dos::deOk},
        {"D:\\SUB", dos::deOk},
        {"d:\\sub", dos::deOk},
        {"D:\\NOWHERE", dos::dePathNotFound},
        {"D:\\NOWHERE\\DEEPER", dos::dePathNotFound},
        {"D:\\SUB\\FILE.TXT", dos::dePathNotFound},
        {"Q:\\", dos::deInvalidDrive},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(dos::CanListDir(path), expected) << path;
}

TEST_F(DirAccessTest, ADirectoryTheHostRefusesToListIsAccessDenied) {
    Drive.Write("sub/file.txt", "x");
    // Permission bits do not stop root, so the refusal cannot be provoked there.
    if (::geteuid() == 0) GTEST_SKIP() << "root lists every directory";
    std::filesystem::permissions(Drive.Root / "sub", std::filesystem::perms::none);
    EXPECT_EQ(dos::CanListDir("D:\\SUB"), dos::deAccessDenied);
    // The check above is an EXPECT, so the rights come back even when it fails.
    std::filesystem::permissions(Drive.Root / "sub", std::filesystem::perms::owner_all);
}

} // namespace
