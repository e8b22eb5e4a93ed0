/*
 * Checks how drives map onto host directories: which drive and directory are current, how
 * directories are made and removed, where the running program is found, and what network mounts
 * are called. Each test has a fresh host directory as the current drive D:, and most compare the
 * answer of a DOS call with the host's own view of the same path.
 */
#include "common/DriveMapping.h"
#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include "dos/NetDrives.h"

#include <climits>
#include <vector>

namespace {

using DrivesTest = ScratchDriveTest<'D', DriveRole::Current>;

TEST_F(DrivesTest, TheDriveHoldingTheWorkingDirectoryIsCurrent) {
    std::filesystem::create_directories(Drive.Root / "Work" / "deep");
    std::filesystem::current_path(Drive.Root / "Work" / "deep");
    // The working directory was moved through the host, so the drive and its directory have to be
    // worked out again from there.
    dos::InitDrives();
    EXPECT_EQ(dos::GetCurrentDrive(), 'D'); // D: holds it more closely than C: = /
    std::string dir;
    // Drive 0 stands for the current drive.
    ASSERT_EQ(dos::GetDir(0, dir), dos::deOk);
    EXPECT_EQ(dir, "D:\\WORK\\DEEP");
    ASSERT_EQ(dos::GetDir('C', dir), dos::deOk);
    EXPECT_EQ(dir, "C:\\");
    EXPECT_EQ(dos::DriveHostRoot('C'), "/");
    EXPECT_TRUE(dos::DriveValid('c'));
    EXPECT_FALSE(dos::DriveValid('Q'));
    EXPECT_EQ(dos::GetDir('Q', dir), dos::deInvalidDrive);
    // The call returns no error: a letter without a drive leaves the current one as it was, which
    // only GetCurrentDrive shows.
    dos::SetCurrentDrive('Q');
    EXPECT_EQ(dos::GetCurrentDrive(), 'D');
}

TEST_F(DrivesTest, EachDriveKeepsItsCurrentDirectory) {
    std::filesystem::create_directories(Drive.Root / "one" / "two");
    ASSERT_EQ(dos::ChDir("D:\\ONE\\TWO"), dos::deOk);
    // C: is the host's root, so this is /tmp.
    ASSERT_EQ(dos::ChDir("C:\\TMP"), dos::deOk); // changes the drive as well
    EXPECT_EQ(dos::GetCurrentDrive(), 'C');
    std::string dir;
    ASSERT_EQ(dos::GetDir('D', dir), dos::deOk);
    EXPECT_EQ(dir, "D:\\ONE\\TWO");
    // Without a backslash after the colon the path starts in the directory D: keeps, although C:
    // is current. The host form of a name that does not exist yet is in lower case.
    EXPECT_EQ(dos::FExpand("D:x.txt"), "D:\\ONE\\TWO\\X.TXT");
    EXPECT_EQ(dos::HostPath("D:x.txt"), (Drive.Root / "one/two/x.txt").string());
    dos::SetCurrentDrive('D');
    // Coming back to D: also moves the host's working directory to the one D: had kept.
    EXPECT_EQ(std::filesystem::current_path(), Drive.Root / "one" / "two");
    ASSERT_EQ(dos::ChDir(".."), dos::deOk);
    ASSERT_EQ(dos::GetDir(0, dir), dos::deOk);
    EXPECT_EQ(dir, "D:\\ONE");
    EXPECT_EQ(dos::ChDir("D:\\MISSING"), dos::dePathNotFound);
    EXPECT_EQ(dos::ChDir("Q:\\"), dos::deInvalidDrive);
    Drive.Write("file.txt", "x");
    // The file was written past the DOS services. If they did not see it, ChDir would give the
    // same error for a missing name, and the check would prove nothing.
    Drive.MarkChanged();
    EXPECT_EQ(dos::ChDir("D:\\FILE.TXT"), dos::dePathNotFound);
    ASSERT_EQ(dos::GetDir(0, dir), dos::deOk);
    EXPECT_EQ(dir, "D:\\ONE");
}

TEST_F(DrivesTest, MakesAndRemovesDirectories) {
    ASSERT_EQ(dos::MkDir("D:\\NEWDIR"), dos::deOk);
    EXPECT_TRUE(std::filesystem::is_directory(Drive.Root / "newdir"));
    EXPECT_EQ(dos::MkDir("D:\\newdir"), dos::deAccessDenied);
    EXPECT_EQ(dos::MkDir("D:\\NO\\DIR"), dos::dePathNotFound);
    Drive.Write("newdir/inside.txt", "x");
    EXPECT_EQ(dos::RmDir("D:\\NEWDIR"), dos::deAccessDenied);
    ASSERT_EQ(dos::Erase("D:\\NEWDIR\\INSIDE.TXT"), dos::deOk);
    ASSERT_EQ(dos::ChDir("D:\\NEWDIR"), dos::deOk);
    EXPECT_EQ(dos::RmDir("D:\\NEWDIR"), dos::deAccessDenied); // current on D:
    ASSERT_EQ(dos::ChDir("D:\\"), dos::deOk);
    EXPECT_EQ(dos::RmDir("D:\\NEWDIR"), dos::deOk);
    EXPECT_FALSE(Drive.Exists("newdir"));
    EXPECT_EQ(dos::RmDir("D:\\NEWDIR"), dos::dePathNotFound);
    EXPECT_EQ(dos::RmDir("D:\\"), dos::deAccessDenied);
}

TEST_F(DrivesTest, TheProgramsDirectoryIsAlwaysReachable) {
    const DriveMapping noC('C', ""); // no drive holds the test program now
    const DriveMapping z('Z', Drive.Root);
    EXPECT_FALSE(dos::DriveValid('C'));
    char own[PATH_MAX];
    // /proc/self/exe is a link to the running program; realpath follows it to the real file.
    ASSERT_NE(::realpath("/proc/self/exe", own), nullptr);
    const std::string path = dos::ProgramPath();
    ASSERT_GE(path.size(), 3u);
    EXPECT_EQ(path.substr(0, 3), "Y:\\") << path; // Z: is taken
    EXPECT_EQ(path.substr(path.size() - 4), ".EXE");
    EXPECT_EQ(dos::HostPath(path), std::string(own));
    dos::File self;
    EXPECT_EQ(self.Open(path, dos::OpenMode::ReadOnly), dos::deOk);
}

TEST_F(DrivesTest, NetworkMountsGiveNetworkNames) {
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"//fileserver/Share", "\\\\FILESERVER\\SHARE"},
        {"//srv/share/sub/", "\\\\SRV\\SHARE\\SUB"},
        {"nas:/export/home", "\\\\NAS\\EXPORT\\HOME"},
        {"anna@box.lan:/srv/texts", "\\\\BOX.LAN\\SRV\\TEXTS"},
        {"https://dav.example.org/files", "\\\\DAV.EXAMPLE.ORG\\FILES"},
    };
    // The scheme, the user before @, the colon after the host and a slash at the end all drop out:
    // nas:/export/home becomes \\NAS\EXPORT\HOME.
    for (const auto& [source, name] : sources)
        EXPECT_EQ(dos::NetworkNameOf(source), name);

    // Three of the six lines are network mounts. The fields before the lone dash vary in number,
    // none for cifs and two for nfs4, and \040 is the octal escape for a space in the mount point.
    const std::string mountinfo =
        "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
        "40 22 0:35 / /mnt/office\\040docs rw - cifs //server/docs rw,vers=3.0\n"
        "41 22 0:36 / /mnt/nfs rw shared:5 master:2 - nfs4 nas:/export rw\n"
        "42 22 0:37 / /home/anna/remote rw - fuse.sshfs anna@box:/srv rw\n"
        "43 22 0:38 / /proc rw - proc proc rw\n"
        "garbage line\n";
    const std::vector<dos::NetMount> mounts = dos::ParseMountInfo(mountinfo);
    ASSERT_EQ(mounts.size(), 3u);
    EXPECT_EQ(mounts[0].MountPoint, "/mnt/office docs");
    EXPECT_EQ(mounts[0].NetworkName, "\\\\SERVER\\DOCS");
    EXPECT_EQ(mounts[1].NetworkName, "\\\\NAS\\EXPORT");
    EXPECT_EQ(mounts[2].NetworkName, "\\\\BOX\\SRV");

    // The temporary directory is local: it is no redirection.
    std::string local, network;
    // How many redirections there are depends on the host, so the loop runs until the first index
    // that has none.
    for (int i = 0; dos::GetRedirection(i, local, network) == dos::deOk; ++i)
        EXPECT_NE(local, "D:");
    // A negative index is answered with deNoMoreFiles instead of being taken as the first entry.
    EXPECT_EQ(dos::GetRedirection(-1, local, network), dos::deNoMoreFiles);
}

} // namespace
