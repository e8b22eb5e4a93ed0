/*
 * Exercises what the program shows about itself: its manual, its log and the about box, along with
 * the file names derived from the executable. The viewing functions open windows on the desktop of
 * a RecordingApp, which keeps the screens of message boxes, so an empty Screens list means that no
 * box appeared. AnswerBoxes is called before a step that brings up a box, since the box waits for
 * an answer. The log tests also follow the shared LogFile, which ViewLog leaves open for further
 * entries.
 */
#include "common/RecordingApp.h"
#include "common/ScratchDrive.h"

#include "app/log/OperationLog.h"
#include "fileops/FileExists.h"
#include "fileops/ProgramInfo.h"
#include "fileops/TTextLines.h"
#include "fileops/TTextViewWindow.h"
#include "fileops/TTextViewer.h"
#include "tv/TButton.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TStaticText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Gives a file a fixed time so that a title built from it can be compared exactly. A failed ASSERT
// leaves only this helper, not the test that called it.
void SetFileTime(const std::string& path, const dos::DateTime& t) {
    dos::File file;
    ASSERT_EQ(file.Open(path, dos::OpenMode::ReadWrite), dos::deOk);
    ASSERT_EQ(file.SetTime(dos::PackTime(t)), dos::deOk);
    EXPECT_EQ(file.Close(), dos::deOk);
}

// Day and month are written without a leading zero, hour and minute with two digits, and seconds
// are dropped rather than rounded: 23:59:58 gives 23:59. The leading comma lets the suffix follow
// a file name directly in a window title.
TEST(ProgramInfo, LogTitleSuffix) {
    struct Case {
        dos::DateTime Time;
        const char* Suffix;
    };
    for (const Case& c : {Case{{1998, 3, 5, 9, 7, 0}, ", 5.3.1998,09:07"},
                          Case{{1998, 3, 5, 14, 30, 0}, ", 5.3.1998,14:30"},
                          Case{{1998, 3, 5, 8, 5, 0}, ", 5.3.1998,08:05"},
                          Case{{1998, 12, 21, 0, 0, 0}, ", 21.12.1998,00:00"},
                          Case{{2026, 1, 1, 23, 59, 58}, ", 1.1.2026,23:59"}}) {
        EXPECT_EQ(LogTitleSuffix(c.Time), c.Suffix);
    }
}

TEST(ProgramInfo, ManualAndLogAreNamedAfterTheExecutable) {
    // The running test program stands in for RUX.EXE.
    const std::string exe = dos::ProgramPath();
    // The length check comes first because taking the last four characters of a shorter name would
    // start outside the string.
    ASSERT_GT(exe.size(), 4u);
    ASSERT_EQ(exe.substr(exe.size() - 4), ".EXE");
    const std::string base = exe.substr(0, exe.size() - 4);
    EXPECT_EQ(ManualFileName(), base + ".TXT");
    EXPECT_EQ(LogFileName(), base + ".LOG");
}

// Only a file that can be found counts: an empty name, a directory and a drive without a mapping
// all give false. The upper-case DOS name finds the lower-case host file.
TEST(ProgramInfo, FileExists) {
    ScratchDrive drive;
    drive.Write("here.txt", "x");
    std::filesystem::create_directory(drive.Host("sub"));
    EXPECT_TRUE(FileExists("T:\\HERE.TXT"));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists("T:\\GONE.TXT"));
    EXPECT_FALSE(FileExists("T:\\SUB"));
    EXPECT_FALSE(FileExists("Q:\\HERE.TXT"));
}

TEST(ProgramInfo, LogViewShowsTheLogAsItIsNow) {
    ScratchDrive drive;
    RecordingApp app;
    const std::string log = drive.Dos("RUX.LOG");
    ASSERT_TRUE(LogFile.Create(log));
    LogChangeCode("C:\\TEXTS\\LETTER.TXT", "N2", "N3", 0);
    LogFile.Close();
    // The time is set after the log is closed, since a later write would replace it with the
    // current time.
    SetFileTime(log, {1998, 3, 5, 9, 7, 0});

    ViewLog(log);
    TTextViewWindow* first = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Title, "T:\\rux.log, 5.3.1998,09:07");
    // One entry makes four lines: the path, the two code names, the result and the empty
    // separator.
    EXPECT_EQ(first->Viewer()->Limit.Y, 4);
    EXPECT_EQ(*first->Viewer()->Lines->LineAt(0), "Change code of C:\\TEXTS\\LETTER.TXT");
    EXPECT_TRUE(app.Screens.empty());

    // The log is open for appending again: later entries reach the file, not this window.
    ASSERT_TRUE(LogFile.IsOpen());
    // The window keeps the lines it read when it was opened, so its count stays at four although
    // the file grows.
    LogChangeCode("C:\\B.TXT", "N3", "N2", 1);
    EXPECT_EQ(first->Viewer()->Limit.Y, 4);
    ViewLog(log);
    TTextViewWindow* second = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
    ASSERT_NE(second, first);
    EXPECT_EQ(second->Viewer()->Limit.Y, 8);
    EXPECT_EQ(*second->Viewer()->Lines->LineAt(6), "Error writing target file");
    EXPECT_TRUE(LogFile.IsOpen());
    LogFile.Close();
}

TEST(ProgramInfo, MissingLogIsReportedAndMadeAgain) {
    ScratchDrive drive;
    RecordingApp app;
    const std::string log = drive.Dos("RUX.LOG");
    ASSERT_TRUE(LogFile.Create(log));
    WriteLogLine("old");
    // The file is removed while LogFile still has it open. ViewLog has to notice that the name is
    // gone, report it and then attach to a new file; writing on through the old handle would leave
    // nothing under that name.
    std::filesystem::remove(drive.Host("rux.log"));

    app.AnswerBoxes();
    ViewLog(log);
    EXPECT_EQ(app.WindowCount(), 0);
    EXPECT_TRUE(app.Showed("Couldn't open log file:"));
    EXPECT_TRUE(app.Showed("close program and search for it"));
    ASSERT_TRUE(LogFile.IsOpen());
    WriteLogLine("new");
    // Only the new line is there: the old text went with the removed file.
    EXPECT_EQ(drive.Read("rux.log"), "new\r\n");
    LogFile.Close();
}

TEST(ProgramInfo, Manual) {
    ScratchDrive drive;
    RecordingApp app;
    app.AnswerBoxes();
    ViewManual(drive.Dos("RUX.TXT"));
    EXPECT_TRUE(app.Showed("Couldn't find user's manual"));
    EXPECT_EQ(app.WindowCount(), 0);

    drive.Write("rux.txt", "RUX\r\n===\r\n");
    // The box about the missing manual left a screen behind; without clearing it the check for no
    // boxes at the end would fail.
    app.Screens.clear();
    ViewManual(drive.Dos("RUX.TXT"));
    TTextViewWindow* window = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Title, "User's manual");
    // The limit is the longest line by the number of lines: three columns for "RUX" and "===", two
    // rows.
    EXPECT_EQ(window->Viewer()->Limit, TPoint(3, 2));
    EXPECT_TRUE(app.Screens.empty());
}

TEST(ProgramInfo, AboutBox) {
    RecordingApp app;
    app.AnswerBoxes();
    ShowAbout();
    ASSERT_EQ(app.Screens.size(), 1u);
    const std::string& screen = app.Screens[0];
    for (const char* text : {"About", "RUX version 3.02", "Tarvel", "RUX contributors, 2026",
                             "See the project's home page", "OK"}) {
        EXPECT_NE(screen.find(text), std::string::npos) << text;
    }
    // The lines are centred in the box: "Tarvel" sits in the middle of its row.
    const std::size_t at = screen.find("Tarvel");
    // If the text were on the first row, rfind would return npos, and adding 1 wraps that to 0,
    // the start of the row.
    const std::size_t rowStart = screen.rfind('\n', at) + 1;
    // The 40-column box starts at column 20, its frame takes one column and the text area has 38.
    // A six-letter word centred there begins at 20 + 1 + 16 = 37.
    EXPECT_EQ(at - rowStart, static_cast<std::size_t>(20 + 1 + (38 - 6) / 2));
    EXPECT_EQ(app.WindowCount(), 0);

    // The text keeps clear of the button's three rows.
    TDialog* box = MakeAboutBox();
    EXPECT_EQ(box->Size, TPoint(40, 11));
    EXPECT_EQ(box->Options & ofCentered, ofCentered);
    std::vector<TRect> bounds;
    // Bounds are collected without regard to the order in which the box visits its views, so the
    // check below searches for each rectangle instead of comparing by position.
    box->ForEach([&bounds](TView* v) {
        if (dynamic_cast<TStaticText*>(v) != nullptr || dynamic_cast<TButton*>(v) != nullptr)
            bounds.push_back(v->GetBounds());
    });
    ASSERT_EQ(bounds.size(), 2u);
    for (const TRect& r : {TRect(1, 1, 39, 7), TRect(15, 8, 25, 10)})
        EXPECT_NE(std::find(bounds.begin(), bounds.end(), r), bounds.end());
    // This box was never inserted into the desktop, so no owner disposes of it and the test must.
    delete box;
}

} // namespace

namespace {

// InstallLogErrorBox makes log errors appear as message boxes. The failed Create shows one, and
// the write that follows stays silent. The handler is cleared at the end, while the application
// that shows its boxes still exists.
TEST(ProgramInfo, UnusableLogGivesOneErrorBox) {
    ScratchDrive drive;
    RecordingApp app;
    InstallLogErrorBox();
    app.AnswerBoxes();
    EXPECT_FALSE(LogFile.Create("T:\\NODIR\\RUX.LOG"));
    WriteLogLine("lost");
    ASSERT_EQ(app.Screens.size(), 1u);
    EXPECT_TRUE(app.Showed("Cannot create log file"));
    EXPECT_TRUE(app.Showed("Error"));
    SetLogErrorHandler(nullptr);
}

} // namespace
