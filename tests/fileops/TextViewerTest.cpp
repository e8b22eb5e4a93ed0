/*
 * Opens files in the text viewer and checks the window, the loaded lines and the rows drawn on a
 * recorded screen. ViewTextFile reads the file into the viewer's line collection, whose longest
 * line and line count become Limit; scrolling then moves Delta within that range. Files come from
 * a scratch drive or from mapped system directories that supply errors and endless input. Several
 * tests check how loading ends early: at a line limit, on low memory, on a read error or on input
 * without end.
 */
#include "common/DriveMapping.h"
#include "common/RecordingApp.h"
#include "common/ScratchDrive.h"

#include "fileops/TTextLines.h"
#include "fileops/TTextViewWindow.h"
#include "fileops/TTextViewer.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "tv/TCollection.h"
#include "tv/TDeskTop.h"
#include "tv/TScrollBar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Fills a row with blanks to the given width. The text must not be longer than that, since the
// unsigned subtraction would wrap to a huge count.
std::string Padded(const std::string& text, int width) {
    return text + std::string(static_cast<std::size_t>(width) - text.size(), ' ');
}

TEST(TextViewer, ShowsTheFileLineByLine) {
    ScratchDrive drive;
    RecordingApp app;
    // The line has 200 + 55 + 4 = 259 characters; the viewer keeps 255, so exactly "TAIL" is lost.
    const std::string longLine = std::string(200, 'a') + std::string(55, 'b') + "TAIL";
    drive.Write("mixed.txt", "first\r\n\r\nlf\nin line\r\n" + longLine + "\r\nlast\x1Ahidden\r\n");
    ViewTextFile(drive.Dos("MIXED.TXT"));
    app.Flush();

    TTextViewWindow* window = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(app.Screens.empty());
    EXPECT_EQ(window->Title, "T:\\mixed.txt") << "the host's name, while long names are shown";
    EXPECT_NE(window->Options & ofTileable, 0);
    EXPECT_EQ(window->Number, wnNoNumber);
    TTextViewer* viewer = window->Viewer();
    EXPECT_TRUE(viewer->Opened);
    EXPECT_EQ(viewer->FileName, "T:\\MIXED.TXT");
    // Six lines: first, the empty one, lf, in line, the long one and last. The width is that of
    // the long line after its cut.
    EXPECT_EQ(viewer->Limit, TPoint(255, 6));
    // Code that takes a line from the collection has to test for null before using it.
    EXPECT_EQ(viewer->Lines->LineAt(1), nullptr) << "an empty line is a null item";
    // Centred on the desktop, the interior one cell inside the frame.
    EXPECT_EQ(window->Size, TPoint(72, 15));
    // On 80 columns a window of 72 leaves 8, half of them on the left.
    EXPECT_EQ(window->Origin, TPoint(4, (app.DeskTop->Size.Y - 15) / 2));
    EXPECT_EQ(viewer->Size, TPoint(70, 13));

    const int w = viewer->Size.X;
    EXPECT_EQ(app.ViewRow(viewer, 0), Padded("first", w));
    EXPECT_EQ(app.ViewRow(viewer, 1), Padded("", w));
    EXPECT_EQ(app.ViewRow(viewer, 2), Padded("lf", w)) << "an LF alone ends a line";
    EXPECT_EQ(app.ViewRow(viewer, 3), Padded("in line", w));
    EXPECT_EQ(app.ViewRow(viewer, 4), std::string(70, 'a'));
    EXPECT_EQ(app.ViewRow(viewer, 5), Padded("last", w));
    EXPECT_EQ(app.ViewRow(viewer, 6), Padded("", w)) << "nothing after 0x1A";
    EXPECT_EQ(app.ViewRow(viewer, 12), Padded("", w));

    // The horizontal range ends at column 255: the 300-character line lost its tail.
    EXPECT_EQ(viewer->HScrollBar->Max, 255 - w);
    // The request for column 300 is held at 255 - 70 = 185. From there the long line shows its
    // last 15 a's and all 55 b's, while the short lines are scrolled out of view.
    viewer->ScrollTo(300, 0);
    app.Flush();
    EXPECT_EQ(viewer->Delta, TPoint(255 - w, 0));
    EXPECT_EQ(app.ViewRow(viewer, 4), std::string(15, 'a') + std::string(55, 'b'));
    EXPECT_EQ(app.ViewRow(viewer, 0), std::string(static_cast<std::size_t>(w), ' '));
}

// An empty argument leaves the file name as the title, a leading asterisk makes the rest of the
// argument the whole title, and other text is added after the name. An asterisk alone therefore
// gives an empty title.
TEST(TextViewer, TitleArgument) {
    ScratchDrive drive;
    RecordingApp app;
    drive.Write("a.txt", "x\r\n");
    struct Case {
        const char* Argument;
        const char* Title;
    };
    for (const Case& c : {Case{"", "T:\\a.txt"}, Case{"*User's manual", "User's manual"},
                          Case{", 5.3.1998,09:07", "T:\\a.txt, 5.3.1998,09:07"}, Case{"*", ""}}) {
        TTextViewWindow* window = OpenTextViewWindow(drive.Dos("A.TXT"), c.Argument);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Title, c.Title) << c.Argument;
    }
    EXPECT_EQ(app.WindowCount(), 4) << "any number of viewers, also on the same file";
    // The complement is computed as an int, so it is cast back to the width of the field before
    // the long-name bit is cleared.
    DisplayPrefs.DisplayFields &= static_cast<std::uint16_t>(~dfLongNames);
    EXPECT_EQ(OpenTextViewWindow(drive.Dos("A.TXT"), "")->Title, "T:\\A.TXT")
        << "the DOS path with long names off";
    // DisplayPrefs is shared by the whole program; left changed, it would alter the titles that
    // later tests expect.
    ResetDisplayPrefs();
}

TEST(TextViewer, EmptyFileGivesBlankRows) {
    ScratchDrive drive;
    RecordingApp app;
    drive.Write("empty.txt", "");
    ViewTextFile(drive.Dos("EMPTY.TXT"));
    app.Flush();
    TTextViewWindow* window = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Viewer()->Limit, TPoint(0, 0));
    EXPECT_EQ(app.ViewRow(window->Viewer(), 0), std::string(70, ' '));
}

// A missing file and a directory end alike: an error box with the DOS path, and no window left on
// the desktop.
TEST(TextViewer, FileThatCannotBeOpenedLeavesNoWindow) {
    ScratchDrive drive;
    RecordingApp app;
    std::filesystem::create_directory(drive.Host("dir"));
    for (const char* name : {"NOPE.TXT", "DIR"}) {
        // Screens from the previous name are dropped, so the checks below can be met only by the
        // box of this pass.
        app.Screens.clear();
        app.AnswerBoxes();
        ViewTextFile(drive.Dos(name));
        EXPECT_EQ(app.WindowCount(), 0) << name;
        EXPECT_TRUE(app.Showed("Cannot open file " + drive.Dos(name) + ".")) << name;
        EXPECT_TRUE(app.Showed("Error")) << name;
    }
}

// The file has 500 lines more than a collection holds. Loading keeps as many as fit and shows the
// window without a message.
TEST(TextViewer, StopsAtTheCollectionLimit) {
    ScratchDrive drive;
    RecordingApp app;
    std::string text;
    for (int i = 0; i < MaxCollectionSize + 500; ++i)
        text += "line\r\n";
    drive.Write("many.txt", text);
    ViewTextFile(drive.Dos("MANY.TXT"));
    TTextViewWindow* window = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Viewer()->Lines->GetCount(), MaxCollectionSize);
    EXPECT_EQ(window->Viewer()->Limit.Y, MaxCollectionSize);
    EXPECT_TRUE(app.Screens.empty());
}

// Loads about 240,000 characters of text under a budget of 65,536 bytes, so only part of it can
// fit. The lines read before memory ran low stay visible, and no box appears.
TEST(TextViewer, StopsQuietlyWhenMemoryRunsLow) {
    ScratchDrive drive;
    std::string text;
    for (int i = 0; i < 4000; ++i)
        text += std::string(60, 'x') + "\r\n";
    drive.Write("big.txt", text);
    setenv("RUX_HEAP_BYTES", "65536", 1);
    // The reset comes after the variable is set so that the new budget takes effect, and the same
    // pair at the end restores the normal one. The inner block ends the application before that
    // happens.
    dos::BudgetReset();
    {
        RecordingApp app;
        ViewTextFile(drive.Dos("BIG.TXT"));
        TTextViewWindow* window = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
        ASSERT_NE(window, nullptr);
        const int count = window->Viewer()->Lines->GetCount();
        EXPECT_GT(count, 100);
        EXPECT_LT(count, 4000);
        EXPECT_TRUE(dos::LowMemory());
        EXPECT_TRUE(app.Screens.empty());
        const std::int64_t held = dos::MemAvail();
        app.DeskTop->Destroy(window);
        // Each line holds 60 characters, so closing must free more than 60 bytes per line. The
        // count was taken earlier because Destroy disposes of the window and its collection.
        EXPECT_GT(dos::MemAvail(), held + count * 60) << "closing gives the lines back";
    }
    unsetenv("RUX_HEAP_BYTES");
    dos::BudgetReset();
}

} // namespace

namespace {

// Unlike a file that cannot be opened, one that fails while being read keeps its window, with no
// lines in it, and the box is titled Information instead of Error.
TEST(TextViewer, ReadErrorGivesAnEmptyWindow) {
    // Reading a process's own memory from offset 0 fails with an I/O error after the open.
    const DriveMapping proc('P', "/proc/self");
    {
        RecordingApp app;
        app.AnswerBoxes();
        ViewTextFile("P:\\MEM");
        TTextViewWindow* window = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->Viewer()->Opened);
        EXPECT_EQ(window->Viewer()->Limit, TPoint(0, 0));
        EXPECT_TRUE(app.Showed("Cannot read file P:\\MEM."));
        EXPECT_TRUE(app.Showed("Information"));
    }
}

} // namespace

namespace {

// Each step starts where the previous one ended. A page moves by 12, one less than the 13 visible
// rows, so 1 becomes 13 and one row stays in view. Ctrl+PgDn goes to the end, 40 - 13 = 27, and
// keeps the column.
TEST(TextViewer, KeysScrollTheText) {
    ScratchDrive drive;
    RecordingApp app;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + std::string(100, '.') + "\r\n";
    drive.Write("keys.txt", text);
    ViewTextFile(drive.Dos("KEYS.TXT"));
    TTextViewWindow* window = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
    ASSERT_NE(window, nullptr);
    TTextViewer* viewer = window->Viewer();
    struct Step {
        std::uint16_t Key;
        TPoint Delta;
    };
    for (const Step& s : {Step{kbDown, {0, 1}}, Step{kbPgDn, {0, 13}}, Step{kbRight, {1, 13}},
                          Step{kbCtrlPgDn, {1, 27}}}) {
        app.Press(s.Key);
        EXPECT_EQ(viewer->Delta, s.Delta) << std::hex << s.Key;
    }
    EXPECT_EQ(app.ViewRow(viewer, 0).substr(0, 8), "ine 27..");
}

} // namespace

namespace {

// /dev/zero delivers zero bytes without end and never a line end, so a limit on the number of
// lines could not stop the loading. That the call returns at all shows that reading is bounded;
// what was read becomes one line, cut to 255 characters.
TEST(TextViewer, EndlessDeviceIsReadOnlyInPart) {
    const DriveMapping devices('D', "/dev");
    {
        RecordingApp app;
        ViewTextFile("D:\\ZERO");
        TTextViewWindow* window = tvtest::FirstView<TTextViewWindow>(app.DeskTop);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->Viewer()->Limit, TPoint(255, 1));
        EXPECT_TRUE(app.Screens.empty());
    }
}

} // namespace
