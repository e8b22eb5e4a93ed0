/*
 * Checks the operation log at two levels: functions that build the lines of an entry without
 * touching a file, and calls that write such entries through the one shared LogFile. The file
 * tests read the log back and compare its exact bytes, mostly on a scratch drive. LogFile and its
 * error handler outlive a single test, so a test that opens the log closes it, and one that sets a
 * handler clears it before the list captured by reference goes out of scope.
 */
#include "common/DriveMapping.h"
#include "common/ScratchDrive.h"

#include "app/log/OperationLog.h"
#include "common/FailingClose.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

TEST(OperationLog, EntryForms) {
    const std::string path30 = "C:\\DOCUMENTS\\LETTERS\\MARCH.TXT";
    ASSERT_EQ(path30.size(), 30u);

    EXPECT_EQ(TranslateEntry(path30, "C:\\OUT\\MARCH.TXT", "KOI8-R", "Windows-1251"),
              (Lines{"Translate\r\nfrom C:\\...ERS\\MARCH.TXT (KOI8-R)\r\n"
                     "to   C:\\OUT\\MARCH.TXT (Windows-1251)",
                     "Complete", ""}));

    struct Case {
        int Result;
        Lines Expected;
    };
    // The source path is exactly 19 characters long and is not shortened; the 22-character target
    // is.
    const std::string header = "Translate\r\nfrom C:\\TEXTS\\LETTER.TXT (N2)\r\n"
                               "to   C:\\...ILES\\RUX1.TMP (Alternative)";
    // The result code picks the line after the header: 0 gives Complete, 1 the write error, 2 and
    // 3 no line at all. The empty last line is there in each case, so it separates entries
    // whatever the outcome.
    for (const Case& c :
         {Case{0, {header, "Complete", ""}}, Case{1, {header, "Error writing target file", ""}},
          Case{2, {header, ""}}, Case{3, {header, ""}}}) {
        EXPECT_EQ(ViewDecodedEntry("C:\\TEXTS\\LETTER.TXT", "C:\\TEMP\\FILES\\RUX1.TMP", "N2",
                                   "Alternative", c.Result),
                  c.Expected)
            << c.Result;
    }
    const std::string change = "Change code of C:\\TEXTS\\LETTER.TXT\r\nfrom (N2) to (N3)";
    for (const Case& c :
         {Case{0, {change, "Complete", ""}}, Case{1, {change, "Error writing target file", ""}},
          Case{2, {change, ""}}}) {
        EXPECT_EQ(ChangeCodeEntry("C:\\TEXTS\\LETTER.TXT", "N2", "N3", c.Result), c.Expected)
            << c.Result;
    }
}

// Reads the file while LogFile is still open, so text waiting in a buffer until the close would
// make the comparisons fail.
TEST(OperationLog, EachLineIsOnDiskAtOnce) {
    ScratchDrive drive;
    drive.Write("rux.log", "an earlier run\r\n");
    ASSERT_TRUE(LogFile.Create(drive.Dos("RUX.LOG")));
    EXPECT_EQ(drive.Read("rux.log"), "") << "a fresh start leaves an empty log";

    LogChangeCode("C:\\TEXTS\\LETTER.TXT", "N2", "N3", 0);
    EXPECT_EQ(drive.Read("rux.log"),
              "Change code of C:\\TEXTS\\LETTER.TXT\r\nfrom (N2) to (N3)\r\nComplete\r\n\r\n");
    // Paths that name no host path (C:\TEXTS is not there) stay as they were given; the others
    // are the host paths (C: is the host root here).
    LogViewDecoded("C:\\A.TXT", "C:\\TMP\\RUX1.TMP", "N2", 0);
    // No drive X: is mapped, so the target keeps its DOS form while the source in the same entry
    // becomes a host path.
    LogTranslate("C:\\A.TXT", "X:\\A.TXT", "N2", "N3");
    const std::string expected =
        "Change code of C:\\TEXTS\\LETTER.TXT\r\nfrom (N2) to (N3)\r\nComplete\r\n\r\n"
        "Translate\r\nfrom /a.txt (N2)\r\nto   /tmp/rux1.tmp (Alternative)\r\n"
        "Complete\r\n\r\n"
        "Translate\r\nfrom /a.txt (N2)\r\nto   X:\\A.TXT (N3)\r\nComplete\r\n\r\n";
    EXPECT_EQ(drive.Read("rux.log"), expected);

    // A line of 300 characters is cut to 255, and CR LF is added after the cut, so the line still
    // ends properly.
    WriteLogLine(std::string(300, 'x'));
    EXPECT_EQ(drive.Read("rux.log"), expected + std::string(255, 'x') + "\r\n");

    // Closed and attached again, the log keeps what it had and appends.
    LogFile.Close();
    // Reopen keeps the existing text, where Create would have emptied the file as it did at the
    // start of this test.
    ASSERT_TRUE(LogFile.Reopen(drive.Dos("RUX.LOG")));
    WriteLogLine("later");
    EXPECT_EQ(drive.Read("rux.log"), expected + std::string(255, 'x') + "\r\nlater\r\n");
    LogFile.Close();
}

// Shortening works on the converted host name and counts characters, not UTF-8 bytes: each
// Cyrillic letter takes two bytes but counts once.
TEST(OperationLog, HostPathsWithTheirLongNamesInUtf8) {
    ScratchDrive drive;
    drive.Write("письмо.txt", "");
    drive.Write("a rather long file name.txt", "");
    ASSERT_TRUE(LogFile.Create(drive.Dos("RUX.LOG")));
    // The DOS names as the system holds them: code page 866 and an alias.
    LogChangeCode(drive.Dos("\xAF\xA8\xE1\xEC\xAC\xAE.TXT"), "\x8A\x8E\x88", "N3", 0);
    // The alias is resolved to the long name before the path is shortened, so the entry ends in
    // "file name.txt", the last thirteen characters of the real name.
    LogTranslate(drive.Dos("ARATHE~1.TXT"), drive.Dos("\xAF\xA8\xE1\xEC\xAC\xAE.TXT"), "N2", "N3");
    LogFile.Close();
    const std::string log = drive.Read("rux.log").value_or("");
    const std::string file = drive.Host("x");
    // The host path ends in "/x", so the two characters before that are the end of the directory
    // name. With the slash and the ten characters of the file name they fill the thirteen places
    // after the dots.
    const std::string tail = file.substr(file.size() - 4, 2); // of the drive's directory
    EXPECT_EQ(log, "Change code of /tm..." + tail +
                       "/письмо.txt\r\n"
                       "from (КОИ) to (N3)\r\nComplete\r\n\r\n"
                       "Translate\r\nfrom /tm...file name.txt (N2)\r\n"
                       "to   /tm..." +
                       tail + "/письмо.txt (N3)\r\nComplete\r\n\r\n")
        << "nineteen characters, whatever their bytes";
}

TEST(OperationLog, UnusableLogIsToldOnceAndIgnored) {
    ScratchDrive drive;
    std::vector<std::string> told;
    SetLogErrorHandler([&told](const std::string& message) { told.push_back(message); });

    EXPECT_FALSE(LogFile.Create("T:\\NODIR\\RUX.LOG"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0], "Cannot create log file T:\\NODIR\\RUX.LOG: path not found.")
        << "the path and the reason";
    // With no open log these calls return without a second message, so a program can go on logging
    // without asking first whether the log is usable.
    LogChangeCode("C:\\A.TXT", "N2", "N3", 0);
    WriteLogLine("nothing");
    EXPECT_EQ(told.size(), 1u) << "writes to a log that is not there do nothing";
    EXPECT_FALSE(LogFile.IsOpen());

    // A missing log is created anew when it is attached again.
    ASSERT_TRUE(LogFile.Reopen(drive.Dos("NEW.LOG")));
    WriteLogLine("first");
    EXPECT_EQ(drive.Read("new.log"), "first\r\n");
    LogFile.Close();
    SetLogErrorHandler(nullptr);
}

} // namespace

namespace {

// Closing can fail after each write has succeeded, and the handler must hear of that too. LogFile
// counts as closed afterwards even though the close reported an error.
TEST(OperationLog, AFailedCloseIsToldLikeAFailedWrite) {
    ScratchDrive drive;
    std::vector<std::string> told;
    SetLogErrorHandler([&told](const std::string& message) { told.push_back(message); });
    const std::string name = drive.Dos("RUX.LOG");
    ASSERT_TRUE(LogFile.Create(name));
    WriteLogLine("one");
    testseam::FailNextCloseOf("rux.log");
    LogFile.Close();
    // No failure is pending any more, which proves that the close of this very file used it up.
    EXPECT_FALSE(testseam::CloseFailurePending());
    EXPECT_FALSE(LogFile.IsOpen());
    EXPECT_EQ(told, (std::vector<std::string>{"Cannot write log file " + drive.Host("rux.log") +
                                              ": access denied."}));
    SetLogErrorHandler(nullptr);
}

// The device /dev/full can be opened but refuses each write for lack of space, so Create succeeds
// and the first WriteLogLine reports. The later line and the whole entry add no further message.
TEST(OperationLog, FullDiskIsToldOnce) {
    const DriveMapping devices('D', "/dev");
    std::vector<std::string> told;
    SetLogErrorHandler([&told](const std::string& message) { told.push_back(message); });
    ASSERT_TRUE(LogFile.Create("D:\\FULL"));
    WriteLogLine("one");
    WriteLogLine("two");
    LogChangeCode("C:\\A.TXT", "N2", "N3", 0);
    EXPECT_EQ(told,
              (std::vector<std::string>{"Cannot write log file /dev/full: the disk is full."}));
    LogFile.Close();
    SetLogErrorHandler(nullptr);
}

} // namespace
