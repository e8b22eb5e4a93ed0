// Whether a directory can be listed, which a search cannot tell from an empty listing.

#include "DosFixture.h"

namespace {

using DirAccessTest = DosFixture;

TEST_F(DirAccessTest, TellsMissingDirectoriesFromReadableOnes) {
    Touch("sub/file.txt");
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
    Touch("sub/file.txt");
    if (::geteuid() == 0) GTEST_SKIP() << "root lists every directory";
    std::filesystem::permissions(Root / "sub", std::filesystem::perms::none);
    EXPECT_EQ(dos::CanListDir("D:\\SUB"), dos::deAccessDenied);
}

} // namespace
