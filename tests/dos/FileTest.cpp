/*
 * Checks the dos::File handle and the calls that erase and rename files and change their
 * attributes, including the DOS error each failure turns into. The tests name files the DOS way,
 * often in upper case or by an alias such as LONGRE~1.TXT, and look at the result on the host
 * through Drive. What Drive writes goes past the DOS services, so MarkChanged follows where they
 * may already have read the directory. The last tests cover names over time: a recreated file gets
 * its old host name back, and an alias once given does not pass to another file.
 */
#include "common/DriveMapping.h"
#include "common/ScratchDriveTest.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace {

using FileTest = ScratchDriveTest<'D', DriveRole::Current>;

TEST_F(FileTest, CreatesWritesReadsAndSeeks) {
    dos::File f;
    ASSERT_EQ(f.Create("D:\\DATA.BIN"), dos::deOk);
    // A new file asked for in upper case gets a lower-case name on the host.
    EXPECT_TRUE(Drive.Exists("data.bin"));
    std::size_t n = 0;
    ASSERT_EQ(f.Write("hello world", 11, n), dos::deOk);
    EXPECT_EQ(n, 11u);
    ASSERT_EQ(f.Commit(), dos::deOk);
    std::int64_t size = 0;
    ASSERT_EQ(f.Size(size), dos::deOk);
    EXPECT_EQ(size, 11);
    // Counted from the start of the file: offset 6 is the w of "world".
    ASSERT_EQ(f.Seek(6), dos::deOk);
    char buffer[16] = {};
    ASSERT_EQ(f.Read(buffer, sizeof buffer, n), dos::deOk);
    EXPECT_EQ(std::string(buffer, n), "world");
    // Reading at the end is no error; callers recognise it by a count of 0.
    ASSERT_EQ(f.Read(buffer, sizeof buffer, n), dos::deOk);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(f.Close(), dos::deOk);
    EXPECT_FALSE(f.IsOpen());
    EXPECT_EQ(f.Read(buffer, 1, n), dos::deInvalidHandle);
    // A second Close is reported, not silently accepted.
    EXPECT_EQ(f.Close(), dos::deInvalidHandle);

    ASSERT_EQ(f.Create("data.bin"), dos::deOk); // truncates
    ASSERT_EQ(f.Size(size), dos::deOk);
    EXPECT_EQ(size, 0);
}

TEST_F(FileTest, OpenAndCreateErrors) {
    Drive.Write("sub/exists.txt", "x");
    std::filesystem::create_directory(Drive.Root / "dir");
    dos::File f;
    // A missing file in an existing directory and a missing directory on the way are different
    // errors.
    EXPECT_EQ(f.Open("D:\\MISSING.TXT", dos::OpenMode::ReadOnly), dos::deFileNotFound);
    EXPECT_EQ(f.Open("D:\\NODIR\\A.TXT", dos::OpenMode::ReadOnly), dos::dePathNotFound);
    EXPECT_EQ(f.Open("Q:\\A.TXT", dos::OpenMode::ReadOnly), dos::deInvalidDrive);
    EXPECT_EQ(f.Open("D:\\DIR", dos::OpenMode::ReadOnly), dos::deAccessDenied);
    EXPECT_EQ(f.Create("D:\\NODIR\\A.TXT"), dos::dePathNotFound);
    // CreateNew refuses an existing file, where Create would empty it.
    EXPECT_EQ(f.CreateNew("D:\\SUB\\EXISTS.TXT"), dos::deAccessDenied);
    EXPECT_EQ(f.CreateNew("D:\\SUB\\FRESH.TXT"), dos::deOk);
    EXPECT_TRUE(Drive.Exists("sub/fresh.txt"));
    ASSERT_EQ(f.Close(), dos::deOk);
    ::chmod((Drive.Root / "sub/exists.txt").c_str(), 0444);
    // Root may write in spite of mode 0444, so these refusals do not happen there.
    if (::geteuid() != 0) {
        EXPECT_EQ(f.Open("D:\\SUB\\EXISTS.TXT", dos::OpenMode::ReadWrite), dos::deAccessDenied);
        EXPECT_EQ(f.Create("D:\\SUB\\EXISTS.TXT"), dos::deAccessDenied);
    }
    EXPECT_EQ(f.Open("D:\\SUB\\EXISTS.TXT", dos::OpenMode::ReadOnly), dos::deOk);

    // A pipe with nobody at its other end opens at once and reads as empty.
    ASSERT_EQ(::mkfifo((Drive.Root / "pipe").c_str(), 0644), 0);
    Drive.MarkChanged();
    // f still has EXISTS.TXT open here: opening another file on an open handle is allowed.
    ASSERT_EQ(f.Open("D:\\PIPE", dos::OpenMode::ReadOnly), dos::deOk);
    char c = 0;
    // Starts at 1 so that the 0 below can only come from Read.
    std::size_t n = 1;
    EXPECT_EQ(f.Read(&c, 1, n), dos::deOk);
    EXPECT_EQ(n, 0u);
}

TEST_F(FileTest, NoEntryIsMadeWithAWildcardInItsName) {
    dos::File f;
    EXPECT_EQ(f.Create("D:\\A*.TXT"), dos::dePathNotFound);
    EXPECT_EQ(f.CreateNew("D:\\A?.TXT"), dos::dePathNotFound);
    EXPECT_EQ(dos::MkDir("D:\\NEW*"), dos::dePathNotFound);
    ASSERT_EQ(f.Create("D:\\PLAIN.TXT"), dos::deOk);
    ASSERT_EQ(f.Close(), dos::deOk);
    // The rule holds for the new name of a rename too, and the file keeps its old one.
    EXPECT_EQ(dos::Rename("D:\\PLAIN.TXT", "D:\\*.TXT"), dos::dePathNotFound);
    EXPECT_TRUE(Drive.Exists("plain.txt"));
    // Looked for in lower case, the form in which a new name would reach the host.
    EXPECT_FALSE(Drive.Exists("a*.txt"));
    EXPECT_FALSE(Drive.Exists("*.txt"));
}

TEST_F(FileTest, MovedHandleStaysOpenAndTheDestructorCloses) {
    dos::File a;
    ASSERT_EQ(a.Create("A.TXT"), dos::deOk);
    dos::File b(std::move(a));
    EXPECT_FALSE(a.IsOpen());
    EXPECT_TRUE(b.IsOpen());
    std::size_t n = 0;
    EXPECT_EQ(b.Write("ab", 2, n), dos::deOk);
    dos::File c;
    c = std::move(b);
    // c still holds the handle when the test ends, so closing it is left to the destructor.
    EXPECT_TRUE(c.IsOpen());
}

TEST_F(FileTest, WritebackOnTheWayLeavesTheDataAsWritten) {
    // Three blocks of 4096 bytes and 100 more, so the file does not end on a block boundary. The
    // pattern repeats every 26 bytes, which does not divide 4096, so a block written in the wrong
    // place would show.
    std::string data(3 * 4096 + 100, 'a');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>('a' + i % 26);
    dos::File f;
    ASSERT_EQ(f.Create("SCRATCH.TMP"), dos::deOk);
    std::size_t n = 0;
    ASSERT_EQ(f.Write(data.data(), 4096, n), dos::deOk);
    // Must not move the file position: the next Write has to go on at byte 4096.
    EXPECT_EQ(f.StartWriteback(), dos::deOk);
    ASSERT_EQ(f.Write(data.data() + 4096, data.size() - 4096, n), dos::deOk);
    EXPECT_EQ(f.StartWriteback(), dos::deOk);
    ASSERT_EQ(f.Commit(), dos::deOk);
    ASSERT_EQ(f.Close(), dos::deOk);
    EXPECT_EQ(Drive.Read("scratch.tmp"), data);
    EXPECT_EQ(f.StartWriteback(), dos::deInvalidHandle);
    EXPECT_EQ(f.Commit(), dos::deInvalidHandle);
}

TEST_F(FileTest, AWriteToAFullDiskIsShort) {
    // F:\FULL is then the host's /dev/full, a device on which each write fails for lack of space.
    const DriveMapping devices('F', "/dev");
    dos::File f;
    if (f.Open("F:\\FULL", dos::OpenMode::WriteOnly) != dos::deOk) GTEST_SKIP() << "no /dev/full";
    std::size_t n = 99;
    // As in DOS, a full disk is no error code: the call gives deOk and a count below the one asked
    // for, so callers have to compare the two.
    EXPECT_EQ(f.Write("abc", 3, n), dos::deOk);
    EXPECT_EQ(n, 0u);
}

TEST_F(FileTest, TimesArePackedInLocalTimeAndClamped) {
    const dos::DateTime t{2003, 7, 14, 13, 45, 30};
    const std::uint32_t packed = dos::PackTime(t);
    // The high word is the date: years since 1980 from bit 9, the month from bit 5, then the day.
    // For 14 July 2003 that is 23, 7 and 14.
    EXPECT_EQ(packed >> 16, ((2003u - 1980) << 9) | (7u << 5) | 14u);
    // The low word is the time, with seconds stored in steps of two: 30 becomes 15. An odd second
    // could not come back unchanged.
    EXPECT_EQ(packed & 0xFFFF, (13u << 11) | (45u << 5) | 15u);
    const dos::DateTime back = dos::UnpackTime(packed);
    EXPECT_EQ(back.Year, 2003);
    EXPECT_EQ(back.Sec, 30);

    dos::File f;
    ASSERT_EQ(f.Create("T.TXT"), dos::deOk);
    ASSERT_EQ(f.SetTime(packed), dos::deOk);
    std::uint32_t got = 0;
    ASSERT_EQ(f.GetTime(got), dos::deOk);
    EXPECT_EQ(got, packed);
    EXPECT_EQ(f.Close(), dos::deOk);

    // Host times outside the DOS range read as its ends.
    struct Case {
        std::int64_t Seconds;
        std::uint32_t Packed;
    };
    // Second 0 lies in 1970, before the DOS years begin in 1980, and 4400000000 falls in 2109,
    // after they end in 2107. The upper end has 58 seconds because 59 cannot be stored.
    const std::vector<Case> cases = {
        {0, dos::PackTime(dos::DateTime{})},
        {4'400'000'000LL, dos::PackTime(dos::DateTime{2107, 12, 31, 23, 59, 58})},
    };
    for (const Case& c : cases) {
        const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(c.Seconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (Drive.Root / "t.txt").c_str(), times, 0), 0);
        ASSERT_EQ(f.Open("T.TXT", dos::OpenMode::ReadOnly), dos::deOk);
        ASSERT_EQ(f.GetTime(got), dos::deOk);
        EXPECT_EQ(got, c.Packed) << c.Seconds;
        EXPECT_EQ(f.Close(), dos::deOk);
    }
}

TEST_F(FileTest, EraseAndRenameReportDosErrors) {
    Drive.Write("a.txt", "x");
    Drive.Write("b.txt", "x");
    std::filesystem::create_directory(Drive.Root / "dir");
    EXPECT_EQ(dos::Erase("D:\\MISSING.TXT"), dos::deFileNotFound);
    EXPECT_EQ(dos::Erase("D:\\NODIR\\A.TXT"), dos::dePathNotFound);
    EXPECT_EQ(dos::Erase("D:\\DIR"), dos::deAccessDenied);
    // An existing target is refused, unlike a rename on the host, which would replace it.
    EXPECT_EQ(dos::Rename("D:\\A.TXT", "D:\\B.TXT"), dos::deAccessDenied);
    EXPECT_EQ(dos::Rename("D:\\MISSING.TXT", "D:\\C.TXT"), dos::deFileNotFound);
    EXPECT_EQ(dos::Rename("D:\\A.TXT", "D:\\NODIR\\C.TXT"), dos::dePathNotFound);
    // Different drives are enough for this error, even where both directories lie on one host file
    // system.
    EXPECT_EQ(dos::Rename("D:\\A.TXT", "C:\\TMP\\C.TXT"), dos::deNotSameDevice);
    // None of the refused renames may have touched the source.
    EXPECT_EQ(Drive.Read("a.txt"), "x");

    EXPECT_EQ(dos::Rename("D:\\A.TXT", "D:\\DIR\\MOVED.TXT"), dos::deOk);
    EXPECT_TRUE(Drive.Exists("dir/moved.txt"));
    // The target exists only as the source itself, so this is allowed and changes the letter case
    // on the host.
    EXPECT_EQ(dos::Rename("D:\\DIR\\MOVED.TXT", "D:\\DIR\\Moved.Txt"), dos::deOk);
    EXPECT_TRUE(Drive.Exists("dir/Moved.Txt"));
    EXPECT_EQ(dos::Rename("D:\\DIR\\MOVED.TXT", "D:\\DIR\\MOVED.TXT"), dos::deOk);
    EXPECT_TRUE(Drive.Exists("dir/Moved.Txt")); // upper-case text keeps the host's case
    EXPECT_EQ(dos::Erase("D:\\DIR\\MOVED.TXT"), dos::deOk);
    EXPECT_FALSE(Drive.Exists("dir/Moved.Txt"));
}

TEST_F(FileTest, ReadOnlyFollowsOwnerWritePermission) {
    Drive.Write("ro.txt", "x");
    ::chmod((Drive.Root / "ro.txt").c_str(), 0644);
    std::uint8_t attr = 0;
    ASSERT_EQ(dos::GetFAttr("RO.TXT", attr), dos::deOk);
    EXPECT_EQ(attr, dos::faArchive);
    ASSERT_EQ(dos::SetFAttr("RO.TXT", dos::faArchive | dos::faReadOnly), dos::deOk);
    struct stat st {};
    ASSERT_EQ(::stat((Drive.Root / "ro.txt").c_str(), &st), 0);
    // Setting read-only takes the write right from the group and others as well as from the owner.
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(dos::GetFAttr("RO.TXT", attr), dos::deOk);
    EXPECT_EQ(attr, dos::faArchive | dos::faReadOnly);
    // DOS refuses to delete a read-only file.
    EXPECT_EQ(dos::Erase("RO.TXT"), dos::deAccessDenied);
    ASSERT_EQ(dos::SetFAttr("RO.TXT", dos::faArchive), dos::deOk);
    ASSERT_EQ(::stat((Drive.Root / "ro.txt").c_str(), &st), 0);
    // Clearing read-only is checked for the owner alone, whose right decides the attribute.
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(dos::Erase("RO.TXT"), dos::deOk);
    EXPECT_EQ(dos::GetFAttr("RO.TXT", attr), dos::deFileNotFound);

    std::filesystem::create_directory(Drive.Root / "sub");
    Drive.Write(".hidden", "x");
    // The directory and the hidden file were made through the host, after the calls above had read
    // the listing.
    Drive.MarkChanged();
    ASSERT_EQ(dos::GetFAttr("SUB", attr), dos::deOk);
    EXPECT_EQ(attr & dos::faDirectory, dos::faDirectory);
    ASSERT_EQ(dos::GetFAttr(".hidden", attr), dos::deOk);
    // A leading dot in the host name shows as the hidden attribute.
    EXPECT_EQ(attr & dos::faHidden, dos::faHidden);
}

TEST_F(FileTest, ARecreatedNameGetsTheDeletedHostNameBack) {
    Drive.Write("Long Report Name.txt", "old");
    Drive.Write("Long Report Names.txt",
                "other"); // LONGRE~2.TXT, LONGRE~1.TXT while the first is gone
    Drive.Write("Notes.TXT", "old");
    struct Case {
        const char* DosName;
        const char* HostName;
        // True when the new content comes by renaming a finished temporary file to the erased
        // name, false when the name is created again directly.
        bool ByRename;
    };
    const std::vector<Case> cases = {
        {"D:\\LONGRE~1.TXT", "Long Report Name.txt", true},
        {"D:\\NOTES.TXT", "Notes.TXT", false},
    };
    for (const Case& c : cases) {
        dos::File tmp;
        // The temporary file is written before the old one is erased, so another entry is made and
        // changed between the two uses of the name.
        ASSERT_EQ(tmp.Create("D:\\RUXTMP.TXT"), dos::deOk);
        std::size_t n = 0;
        ASSERT_EQ(tmp.Write("new", 3, n), dos::deOk);
        EXPECT_EQ(tmp.Close(), dos::deOk);
        ASSERT_EQ(dos::Erase(c.DosName), dos::deOk) << c.DosName;
        if (c.ByRename) {
            ASSERT_EQ(dos::Rename("D:\\RUXTMP.TXT", c.DosName), dos::deOk);
        } else {
            ASSERT_EQ(dos::Erase("D:\\RUXTMP.TXT"), dos::deOk);
            dos::File again;
            ASSERT_EQ(again.Create(c.DosName), dos::deOk);
            // The handle is closed at the end of this block, before the host file is read below.
            ASSERT_EQ(again.Write("new", 3, n), dos::deOk);
        }
        EXPECT_EQ(Drive.Read(c.HostName), "new") << c.HostName;
        EXPECT_FALSE(Drive.Exists("ruxtmp.txt"));
        EXPECT_EQ(Drive.Read("Long Report Names.txt"), "other");
    }
    // The memory is used once: a later file of that name follows the creation rule.
    ASSERT_EQ(dos::Erase("D:\\NOTES.TXT"), dos::deOk);
    dos::File other;
    ASSERT_EQ(other.Create("D:\\NOTES.TXT"), dos::deOk);
    EXPECT_EQ(other.Close(), dos::deOk);
    ASSERT_EQ(dos::Erase("D:\\NOTES.TXT"), dos::deOk);
    // A name no erased file had before follows the plain rule and is made in lower case.
    ASSERT_EQ(other.Create("D:\\SUB.TXT"), dos::deOk);
    EXPECT_TRUE(Drive.Exists("sub.txt"));
}

} // namespace

namespace {

TEST_F(FileTest, AliasesStayPutWhileOtherFilesComeAndGo) {
    Drive.Write("Long Report B.txt", "b");
    Drive.Write("Long Report C.txt", "c");
    Drive.Write("Long Report D.txt", "d");
    std::uint8_t attr = 0;
    // Looking up ~3 makes the services read the directory and number B, C and D as ~1, ~2 and ~3,
    // in host name order.
    ASSERT_EQ(dos::GetFAttr("D:\\LONGRE~3.TXT", attr), dos::deOk); // the list has been read
    // Deleting the tagged ~1 and ~2 one after the other must not reach the file shown as ~3.
    ASSERT_EQ(dos::Erase("D:\\LONGRE~1.TXT"), dos::deOk);
    // If the numbers closed up after the first erase, C would now be ~1 and D ~2, and this call
    // would delete D.
    ASSERT_EQ(dos::Erase("D:\\LONGRE~2.TXT"), dos::deOk);
    EXPECT_FALSE(Drive.Exists("Long Report B.txt"));
    EXPECT_FALSE(Drive.Exists("Long Report C.txt"));
    EXPECT_EQ(Drive.Read("Long Report D.txt"), "d");
    // A new name takes a number not given before: the aliases the user saw for the deleted
    // files never come to mean another file.
    Drive.Write("Long Report A.txt", "a");
    Drive.MarkChanged();
    EXPECT_EQ(dos::HostPath("D:\\LONGRE~3.TXT"), (Drive.Root / "Long Report D.txt").string());
    // A sorts before the others and would be ~1 in a first reading, but 1 to 3 are already given
    // out.
    EXPECT_EQ(dos::HostPath("D:\\LONGRE~4.TXT"), (Drive.Root / "Long Report A.txt").string());
    // The alias of the erased B names nothing now; it must not lead to A.
    EXPECT_EQ(dos::GetFAttr("D:\\LONGRE~1.TXT", attr), dos::deFileNotFound);
    // A deleted file that comes back under its host name has its alias again.
    Drive.Write("Long Report B.txt", "b again");
    Drive.MarkChanged();
    EXPECT_EQ(dos::HostPath("D:\\LONGRE~1.TXT"), (Drive.Root / "Long Report B.txt").string());
}

} // namespace
