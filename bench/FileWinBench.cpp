// Times a file window from the focus on a large directory to its totals, next to `ls -l` of the
// same directory. Usage: filewin_bench [WORK_DIR]

#include "dos/Dos.h"
#include "filewin/TDirTree.h"
#include "filewin/TFileListView.h"
#include "filewin/TFileWindow.h"
#include "filewin/TTotalsPane.h"
#include "terminal/HeadlessTerminal.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"
#include "tv/TApplication.h"
#include "tv/TDeskTop.h"
#include "tv/TScreen.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

void MakeDirectory(const std::filesystem::path& dir, int files) {
    std::filesystem::create_directories(dir);
    int present = 0;
    // Only the number of regular files decides whether an earlier directory is kept; names and
    // sizes are not compared. Any other count empties it and builds it anew.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        present += e.is_regular_file();
    if (present == files) return;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Sizes run from 0 to 511 bytes and start over: file511.txt holds 511 bytes, file512.txt none,
    // file513.txt one.
    for (int i = 0; i < files; ++i)
        std::ofstream(dir / ("file" + std::to_string(i) + ".txt")) << std::string(i % 512, 'x');
}

// Directories that exist already are left as they are, so a later run adds only the missing ones.
void MakeSubdirectories(const std::filesystem::path& dir, int count) {
    std::filesystem::create_directories(dir);
    for (int i = 0; i < count; ++i)
        std::filesystem::create_directories(dir / ("sub" + std::to_string(i)));
}

// The exact type is compared, so a pane of a derived class does not match. With several matches
// the last one wins, with none the result is null.
TTotalsPane* AllTotals(TFileWindow* w) {
    TTotalsPane* pane = nullptr;
    w->ForEach([&](TView* v) {
        if (typeid(*v) == typeid(TTotalsPane)) pane = static_cast<TTotalsPane*>(v);
    });
    return pane;
}

/// Focuses the tree line of the directory and runs idle ticks until its totals show.
double FocusAndRead(TApplication& app, TFileWindow* w, const std::string& name, int expected) {
    // The name must be spelled as the tree shows it: main passes D10000 for the host directory
    // d10000. The lookup comes before the clock starts, so it is not timed.
    TDirTree* tree = w->Tree;
    int line = -1;
    tree->ForEach([&](void* node, int, int position, std::uint64_t, std::uint8_t) {
        if (tree->GetText(node) == name) line = position;
    });
    TTotalsPane* totals = AllTotals(w);
    const auto start = Clock::now();
    TEvent key;
    key.What = evKeyDown;
    key.KeyDown.KeyCode = kbCtrlPgUp;
    tree->HandleEvent(key);
    // Counting starts from the top line, position 0, so a line at position 3 takes three Down
    // keys. The event is filled in again for each key because a Turbo Vision view may clear an
    // event it has handled.
    for (int i = 0; i < line; ++i) {
        key.What = evKeyDown;
        key.KeyDown.KeyCode = kbDown;
        tree->HandleEvent(key);
    }
    // The listing advances on idle ticks; no event loop runs here, so they are sent by hand.
    while (!w->FileList->ScanDone)
        Message(TProgram::DeskTop, evIdleTick, 0, nullptr);
    // Drawing and flushing belong to the measured time.
    app.Redraw();
    TScreen::Flush();
    const double seconds = Seconds(start);
    if (totals->AllCount != expected)
        std::fprintf(stderr, "%s: %d files listed, %d expected\n", name.c_str(), totals->AllCount,
                     expected);
    return seconds;
}

void Key(TView* v, std::uint16_t keyCode) {
    TEvent key;
    key.What = evKeyDown;
    key.KeyDown.KeyCode = keyCode;
    v->HandleEvent(key);
}

/// Opens the tree line of the directory, then walks its last hundred subdirectories key by key
/// (each step finds the focused line to announce it).
void TreeSteps(TFileWindow* w, const std::string& name, int subdirs) {
    TDirTree* tree = w->Tree;
    Key(tree, kbCtrlPgUp);
    const auto start = Clock::now();
    // The character goes into the low byte of the key code under a fixed high byte: 'S', 0x53,
    // gives 0x1E53.
    for (const char c : name)
        Key(tree, static_cast<std::uint16_t>(0x1E00 | static_cast<unsigned char>(c)));
    Key(tree, '+');
    const double open = Seconds(start);
    const auto walk = Clock::now();
    // This key and the hundred Up keys below make the 101 steps printed.
    Key(tree, kbCtrlPgDn);
    for (int i = 0; i < 100; ++i)
        Key(tree, kbUp);
    std::printf("%-8d %11.3fs %11.3fs   (tree: open the branch, 101 steps to line %d)\n", subdirs,
                open, Seconds(walk), tree->Foc);
}

// The time includes starting the shell and ls; output is discarded, so no terminal slows it.
double LsL(const std::filesystem::path& dir) {
    const auto start = Clock::now();
    const std::string command = "ls -l '" + dir.string() + "' > /dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "ls -l failed\n");
    return Seconds(start);
}

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path work = argc > 1 ? argv[1] : "/tmp/rux-filewin-bench";
    MakeDirectory(work / "d10000", 10000);
    MakeDirectory(work / "d16380", 16380);
    MakeSubdirectories(work / "s10000", 10000);
    ::setenv("RUX_DRIVE_T", work.c_str(), 1);
    dos::InitDrives();

    // Declared outside the block below, so that the terminal outlives the application drawing on
    // it.
    term::HeadlessTerminal terminal(80, 25);
    TScreen::SetTerminal(&terminal);
    {
        TApplication app;
        TFileWindow* w = OpenFileWindow('T');
        // The window's first listing finishes here and stays out of the measurements.
        while (!w->FileList->ScanDone)
            Message(TProgram::DeskTop, evIdleTick, 0, nullptr);
        std::printf("%-8s %12s %12s %12s %8s\n", "files", "cold focus", "again", "ls -l", "ratio");
        for (int files : {10000, 16380}) {
            const std::string name = "D" + std::to_string(files);
            // A change of the directory makes the DOS layer list it afresh on the first focus.
            const auto dir = work / ("d" + std::to_string(files));
            std::ofstream(dir / "touch.tmp").close();
            // Removing the file again keeps the count at the expected number.
            std::filesystem::remove(dir / "touch.tmp");
            const double first = FocusAndRead(app, w, name, files);
            const double again = FocusAndRead(app, w, name, files);
            const double ls = LsL(dir);
            // The ratio sets the cold focus against ls: 0.050 s against 0.020 s prints 2.50x.
            std::printf("%-8d %11.3fs %11.3fs %11.3fs %7.2fx\n", files, first, again, ls,
                        first / ls);
        }
        TreeSteps(w, "S10000", 10000);
    }
    TScreen::SetTerminal(nullptr);
    return 0;
}
