#include "DosFixture.h"

#include <tuple>
#include <vector>

namespace {

using PathsTest = DosFixture;

TEST_F(PathsTest, ExpandsAgainstTheDrivesCurrentDirectory) {
    std::filesystem::create_directories(Root / "docs" / "old");
    ASSERT_EQ(dos::ChDir("D:\\DOCS"), dos::deOk);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "D:\\DOCS"},
        {"a.txt", "D:\\DOCS\\A.TXT"},
        {"old/b.txt", "D:\\DOCS\\OLD\\B.TXT"},
        {"..\\x", "D:\\X"},
        {"..\\..\\..\\x", "D:\\X"},
        {".\\.\\old\\..\\c", "D:\\DOCS\\C"},
        {"\\", "D:\\"},
        {"D:", "D:\\DOCS"},
        {"d:y", "D:\\DOCS\\Y"},
        {"D:\\a\\\\b\\", "D:\\A\\B"},
        {"/etc/passwd", "C:\\ETC\\PASSWD"}, // a host path, whatever the current drive
        {"c:\\dos", "C:\\DOS"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(dos::FExpand(in), out) << in;
}

TEST_F(PathsTest, SplitsDirectoryNameAndExtension) {
    const std::vector<std::tuple<std::string, std::string, std::string, std::string>> cases = {
        {"C:\\TOOLS\\RUX.EXE", "C:\\TOOLS\\", "RUX", ".EXE"},
        {"C:RUX", "C:", "RUX", ""},
        {"A.B.C", "", "A.B", ".C"},
        {"C:\\DIR.X\\NAME", "C:\\DIR.X\\", "NAME", ""},
        {"C:\\", "C:\\", "", ""},
        {"..", "", "..", ""},
        {"dir/file.txt", "dir/", "file", ".txt"},
        {"NAME.", "", "NAME", "."},
    };
    for (const auto& [in, dir, name, ext] : cases) {
        std::string d, n, e;
        dos::FSplit(in, d, n, e);
        EXPECT_EQ(d, dir) << in;
        EXPECT_EQ(n, name) << in;
        EXPECT_EQ(e, ext) << in;
    }
}

TEST_F(PathsTest, HostPathResolvesAndNamesNewEntries) {
    Touch("Docs/Report.txt");
    EXPECT_EQ(dos::HostPath("D:\\DOCS\\REPORT.TXT"), (Root / "Docs/Report.txt").string());
    EXPECT_EQ(dos::HostPath("D:\\DOCS\\NEW.TXT"), (Root / "Docs/new.txt").string());
    EXPECT_EQ(dos::HostPath("D:\\DOCS\\Mixed.Txt"), (Root / "Docs/Mixed.Txt").string());
    EXPECT_EQ(dos::HostPath("D:\\"), Root.string());
    EXPECT_FALSE(dos::HostPath("D:\\NOPE\\X.TXT").has_value());
    EXPECT_FALSE(dos::HostPath("Q:\\X.TXT").has_value());
}

TEST_F(PathsTest, SameFileSeesThroughCaseAndRelativeForms) {
    Touch("a.txt");
    Touch("b.txt");
    EXPECT_TRUE(dos::SameFile("D:\\A.TXT", "a.txt"));
    EXPECT_TRUE(dos::SameFile("d:/a.txt", "D:\\SUB\\..\\A.TXT"));
    EXPECT_FALSE(dos::SameFile("A.TXT", "B.TXT"));
    EXPECT_FALSE(dos::SameFile("A.TXT", "MISSING.TXT"));
}

} // namespace
