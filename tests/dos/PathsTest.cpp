/*
 * Checks how DOS path text is expanded and split, and how it maps to host files and back. Apart
 * from one table of plain string cases, the tests run on a scratch host directory that serves as
 * D:, the current drive, while C: is the host root. The later tests put real files there, because
 * the results depend on which names exist, in which case, and under which short forms such as
 * MYTEXT~1. The last two take paths that start with a slash, first with C: mapped and then without
 * it.
 */
#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using PathsTest = ScratchDriveTest<'D', DriveRole::Current>;

TEST_F(PathsTest, ExpandsAgainstTheDrivesCurrentDirectory) {
    std::filesystem::create_directories(Drive.Root / "docs" / "old");
    ASSERT_EQ(dos::ChDir("D:\\DOCS"), dos::deOk);
    // With D:\DOCS current, relative input starts there and comes out in upper case. Surplus
    // parent steps stop at the root, so ..\..\..\x gives D:\X, and a bare D: means the drive's
    // current directory, not its root.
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
    // The extension starts at the last dot of the name part, so A.B.C splits into A.B and .C,
    // while the dot in DIR.X is left alone. Two dots alone count as a name. In each row the three
    // parts joined give the input back.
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

TEST(PathTextTest, FinalBackslashForEachUse) {
    const struct {
        std::string Dir, ForName, WithoutIt, ToEnter;
    } cases[] = {
        {"C:\\DOS", "C:\\DOS\\", "C:\\DOS", "C:\\DOS"},
        {"C:\\DOS\\", "C:\\DOS\\", "C:\\DOS", "C:\\DOS"},
        {"C:\\DOS/", "C:\\DOS/", "C:\\DOS", "C:\\DOS"},
        {"C:\\", "C:\\", "C:", "C:\\"},
        {"C:", "C:", "C:", "C:\\"},
        {"\\", "\\", "", "\\"},
        {"SUB", "SUB\\", "SUB", "SUB"},
        {"", "\\", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dos::WithFinalBackslash(c.Dir), c.ForName) << c.Dir;
        EXPECT_EQ(dos::WithoutFinalBackslash(c.Dir), c.WithoutIt) << c.Dir;
        EXPECT_EQ(dos::DirToEnter(c.Dir), c.ToEnter) << c.Dir;
    }
}

TEST_F(PathsTest, HostPathResolvesAndNamesNewEntries) {
    Drive.Write("Docs/Report.txt", "x");
    EXPECT_EQ(dos::HostPath("D:\\DOCS\\REPORT.TXT"), (Drive.Root / "Docs/Report.txt").string());
    // Only the last part may be missing. A new name in capitals is made in lower case, NEW.TXT as
    // new.txt, while one in mixed case is kept as typed.
    EXPECT_EQ(dos::HostPath("D:\\DOCS\\NEW.TXT"), (Drive.Root / "Docs/new.txt").string());
    EXPECT_EQ(dos::HostPath("D:\\DOCS\\Mixed.Txt"), (Drive.Root / "Docs/Mixed.Txt").string());
    EXPECT_EQ(dos::HostPath("D:\\"), Drive.Root.string());
    // A missing directory on the way, or a drive that is not mapped, gives no path at all.
    EXPECT_FALSE(dos::HostPath("D:\\NOPE\\X.TXT").has_value());
    EXPECT_FALSE(dos::HostPath("Q:\\X.TXT").has_value());
}

TEST_F(PathsTest, LongPathWritesTheHostNames) {
    Drive.Write("My Texts/a rather long file name.txt", "x");
    // The six letters of the directory have one byte each in DOS text, so that name reads the same
    // in both forms. The accented letter has none, so the file keeps its short name even in the
    // long path.
    Drive.Write("\xD0\x9F\xD0\xB8\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB0/caf\xC3\xA9.txt",
                "x"); // Письма/café.txt
    const struct {
        const char* Dos;
        const char* Long;
    } cases[] = {
        {"D:\\MYTEXT~1\\ARATHE~1.TXT", "D:\\My Texts\\a rather long file name.txt"},
        {"d:/mytext~1/../mytext~1/arathe~1.txt", "D:\\My Texts\\a rather long file name.txt"},
        {"D:\\\x8F\xA8\xE1\xEC\xAC\xA0\\CAF_~1.TXT", "D:\\\x8F\xA8\xE1\xEC\xAC\xA0\\CAF_~1.TXT"},
        {"D:\\MYTEXT~1\\NEW.TXT", "D:\\My Texts\\NEW.TXT"}, // not there: as given
        {"D:\\NOPE\\ARATHE~1.TXT", "D:\\NOPE\\ARATHE~1.TXT"},
        {"D:\\", "D:\\"},
        {"Q:\\X.TXT", "Q:\\X.TXT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::LongPath(c.Dos), c.Long) << c.Dos;
    dos::SearchRec rec;
    ASSERT_EQ(dos::FindFirst("D:\\MYTEXT~1\\*.*", dos::faAnyFile, rec), dos::deOk);
    // The assertion leaves the test if the search runs out, so the loop cannot spin.
    while (rec.Name == "." || rec.Name == "..")
        ASSERT_EQ(dos::FindNext(rec), dos::deOk);
    EXPECT_EQ(rec.Name, "ARATHE~1.TXT");
    EXPECT_EQ(rec.LongName, "a rather long file name.txt") << "a search gives the host name too";
}

TEST_F(PathsTest, SameFileSeesThroughCaseAndRelativeForms) {
    Drive.Write("a.txt", "x");
    Drive.Write("b.txt", "x");
    EXPECT_TRUE(dos::SameFile("D:\\A.TXT", "a.txt"));
    // The test makes no SUB directory: the parent step is resolved in the text, before the host is
    // asked.
    EXPECT_TRUE(dos::SameFile("d:/a.txt", "D:\\SUB\\..\\A.TXT"));
    EXPECT_FALSE(dos::SameFile("A.TXT", "B.TXT"));
    EXPECT_FALSE(dos::SameFile("A.TXT", "MISSING.TXT"));
}

TEST_F(PathsTest, APathStartingWithASlashIsAHostPathOnEveryDrive) {
    // D: is current; /tmp is the host's /tmp, which C: (the host root) holds.
    ASSERT_EQ(dos::GetCurrentDrive(), 'D');
    Drive.Write("Host File.txt", "host");
    const std::string root = Drive.Root.string();
    EXPECT_EQ(dos::FExpand("/tmp"), "C:\\TMP");
    EXPECT_EQ(dos::FExpand("/tmp/../etc/./passwd"), "C:\\ETC\\PASSWD");
    EXPECT_EQ(dos::FExpand(root + "/x.txt"), "D:\\X.TXT"); // the drive that holds it most closely
    EXPECT_EQ(dos::HostPath("/tmp"), "/tmp");
    EXPECT_EQ(dos::HostPath(root + "/Host File.txt"), root + "/Host File.txt");
    // Host directories and a DOS short name may be mixed in one path.
    EXPECT_EQ(dos::HostPath(root + "\\HOSTFI~1.TXT"), root + "/Host File.txt");
    std::uint8_t attr = 0;
    ASSERT_EQ(dos::GetFAttr("/tmp", attr), dos::deOk);
    EXPECT_EQ(attr & dos::faDirectory, dos::faDirectory);
    // A work file named from TEMP=<host dir>.
    dos::File f;
    ASSERT_EQ(f.Create(root + "\\RUX1.TMP"), dos::deOk);
    ASSERT_EQ(f.Close(), dos::deOk);
    EXPECT_TRUE(Drive.Exists("rux1.tmp"));
    EXPECT_EQ(dos::Erase(root + "/rux1.tmp"), dos::deOk);
    ASSERT_EQ(dos::ChDir("/tmp"), dos::deOk);
    EXPECT_EQ(dos::GetCurrentDrive(), 'C');
}

TEST_F(PathsTest, AHostPathOnNoDriveStaysAHostPath) {
    const DriveMapping noC('C', "");
    dos::SetCurrentDrive('D');
    ASSERT_FALSE(dos::DriveValid('C'));
    // With no drive to hold it, the path keeps its case and slashes, but dot steps and the final
    // slash still go.
    EXPECT_EQ(dos::FExpand("/tmp/a/../b/"), "/tmp/b");
    EXPECT_EQ(dos::HostPath("/tmp"), "/tmp");
    std::uint8_t attr = 0;
    ASSERT_EQ(dos::GetFAttr("/tmp", attr), dos::deOk);
    EXPECT_EQ(attr & dos::faDirectory, dos::faDirectory);
    EXPECT_EQ(dos::ChDir("/tmp"), dos::dePathNotFound); // DOS has no directory off its drives
    EXPECT_EQ(dos::GetCurrentDrive(), 'D');
}

} // namespace
