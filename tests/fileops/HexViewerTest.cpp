/*
 * Opens files through ViewHexFile in a recording application and checks the window, the loaded
 * buffer and the message boxes. Files go onto a scratch drive first, and where a box is expected
 * its answer is queued before the call, since the box is modal and waits for input. The window is
 * then looked up on the desktop and its rows are read from the screen after a flush.
 */
#include "common/RecordingApp.h"
#include "common/ScratchDrive.h"

#include "fileops/HexRows.h"
#include "fileops/THexViewer.h"
#include "fileops/THexWindow.h"
#include "tv/Palettes.h"
#include "tv/TDeskTop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::string Bytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>('A' + i % 26);
    return bytes;
}

// Covers the sizes around a full row and around the limit of 65,534 bytes. One byte more is cut
// off and brings up the box; at the limit itself none appears.
TEST(HexViewer, SizesAndMessages) {
    struct Case {
        std::size_t Size;
        std::uint16_t BufSize;
        std::uint16_t LineCount;
        const char* Message; // the first line of the box; empty: no box
    };
    const Case cases[] = {
        {0, 0, 0, ""},
        {16, 16, 1, ""},
        {17, 17, 2, ""},
        {65534, 65534, 4096, ""},
        {65535, 65534, 4096, "File is larger than 64k."},
        {100000, 65534, 4096, "File is larger than 64k."},
    };
    for (const Case& c : cases) {
        // Drive and application are new for each size, so the first THexWindow found and the
        // recorded screens belong to this case.
        ScratchDrive drive;
        RecordingApp app;
        drive.Write("data.bin", Bytes(c.Size));
        const bool expectBox = c.Message[0] != '\0';
        if (expectBox) app.AnswerBoxes();
        ViewHexFile(drive.Dos("DATA.BIN"));
        THexWindow* window = tvtest::FirstView<THexWindow>(app.DeskTop);
        ASSERT_NE(window, nullptr) << c.Size;
        EXPECT_EQ(window->Viewer->BufSize, c.BufSize) << c.Size;
        EXPECT_EQ(window->Viewer->LineCount, c.LineCount) << c.Size;
        // The vertical scroll range equals the number of rows.
        EXPECT_EQ(window->Viewer->Limit.Y, c.LineCount) << c.Size;
        EXPECT_EQ(app.Screens.size(), expectBox ? 1u : 0u) << c.Size;
        if (expectBox) {
            EXPECT_TRUE(app.Showed(c.Message)) << c.Size;
            EXPECT_TRUE(app.Showed("Information")) << c.Size;
        }
    }
}

TEST(HexViewer, WindowShowsWholeRows) {
    ScratchDrive drive;
    RecordingApp app;
    // The literal is split because A is a hex digit and would otherwise be read as part of the
    // \x01 escape. The file has 17 bytes, so A alone lands on the second row.
    drive.Write("hello.bin", "Hello, world!\r\n\x01"
                             "A");
    ViewHexFile(drive.Dos("HELLO.BIN"));
    app.Flush();
    THexWindow* window = tvtest::FirstView<THexWindow>(app.DeskTop);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Title, "T:\\hello.bin") << "the long name";
    EXPECT_EQ(window->Number, wnNoNumber);
    EXPECT_NE(window->Options & ofTileable, 0);
    EXPECT_EQ(window->GetPalette().Bytes(), std::string(cpCyanWindow));
    EXPECT_EQ(window->Viewer->HScrollBar, nullptr);
    TPoint min, max;
    window->SizeLimits(min, max);
    EXPECT_EQ(max.X, THexWindow::MaxWidth);

    // It opens at the largest width, where the interior holds the whole row of 71 characters.
    EXPECT_EQ(window->Size, TPoint(THexWindow::MaxWidth, 15));
    THexViewer* viewer = window->Viewer;
    ASSERT_EQ(viewer->Size.X, HexRowWidth);
    EXPECT_EQ(app.ViewRow(viewer, 0),
              "0000: 48 65 6C 6C 6F 2C 20 77 6F 72 6C 64 21 0D 0A 01 \xB3Hello, world!\r\n\x01");
    EXPECT_EQ(app.ViewRow(viewer, 1), "0010: 41" + std::string(46, ' ') +
                                          "\xB3"
                                          "A" +
                                          std::string(15, ' '));
    // The view is taller than the file's two rows; those below show the blank pattern with the
    // line.
    EXPECT_EQ(app.ViewRow(viewer, 2), std::string(54, ' ') + "\xB3" + std::string(16, ' '));

    // A narrower window cuts the row at its right edge and never scrolls sideways.
    window->GrowTo(40, 15);
    // Asks for a sideways scroll by 10; the row checked below must still start at its offset.
    viewer->ScrollTo(10, 0);
    app.Flush();
    // The frame takes one column on each side of 40. The 38 left hold 6 for the offset and 11
    // bytes at 3 each, less the last blank.
    ASSERT_EQ(viewer->Size.X, 38);
    EXPECT_EQ(app.ViewRow(viewer, 0), "0000: 48 65 6C 6C 6F 2C 20 77 6F 72 6C");
}

TEST(HexViewer, FileThatCannotBeOpened) {
    ScratchDrive drive;
    RecordingApp app;
    app.AnswerBoxes();
    ViewHexFile(drive.Dos("MISSING.BIN"));
    app.Flush();
    THexWindow* window = tvtest::FirstView<THexWindow>(app.DeskTop);
    ASSERT_NE(window, nullptr) << "the window opens in every case";
    EXPECT_TRUE(app.Showed("Unable to open this file!"));
    EXPECT_EQ(window->Viewer->LineCount, 0);
    EXPECT_EQ(window->Viewer->Buffer, nullptr);
    EXPECT_EQ(app.ViewRow(window->Viewer, 0), std::string(54, ' ') + "\xB3" + std::string(16, ' '));
}

// RUX_HEAP_BYTES limits the memory the viewer may use. Each case expects one box, a buffer cut to
// what the budget allows, and the full amount back once the window is destroyed.
TEST(HexViewer, MemoryMessages) {
    ScratchDrive drive;
    struct Case {
        std::size_t Size;
        const char* Budget;
        const char* Message;
    };
    // Past 64 KB and short of memory, the memory message replaces the 64 KB one.
    for (const Case& c : {Case{20000, "10256", "File too large for available"},
                          Case{70000, "10256", "File too large for available"},
                          Case{20000, "200", "Not enough memory for safety pool!"}}) {
        drive.Write("data.bin", Bytes(c.Size));
        setenv("RUX_HEAP_BYTES", c.Budget, 1);
        // Must follow setenv, so that the new limit is in force before the application and the
        // viewer ask for memory.
        dos::BudgetReset();
        {
            RecordingApp app;
            // Measured before the file is loaded. The viewer leaves 256 bytes untouched: with
            // 10256 available, room is 10000 and that much of the file is loaded. With 200 it is
            // negative, and the expected buffer size is 0.
            const std::int64_t room = dos::MaxAvail() - 256;
            app.AnswerBoxes();
            ViewHexFile(drive.Dos("DATA.BIN"));
            THexWindow* window = tvtest::FirstView<THexWindow>(app.DeskTop);
            ASSERT_NE(window, nullptr) << c.Budget;
            EXPECT_TRUE(app.Showed(c.Message)) << c.Budget;
            EXPECT_EQ(app.Screens.size(), 1u) << c.Budget;
            EXPECT_EQ(window->Viewer->BufSize, room > 0 ? room : 0) << c.Budget;
            // Frees the viewer with its buffer; window must not be used after this.
            app.DeskTop->Destroy(window);
            EXPECT_EQ(dos::MaxAvail(), room + 256) << "the buffer is given back";
        }
    }
    // Takes the limit away again, so that later tests in this process do not run short of memory.
    unsetenv("RUX_HEAP_BYTES");
    dos::BudgetReset();
}

} // namespace
