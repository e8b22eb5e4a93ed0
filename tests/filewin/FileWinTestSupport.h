#pragma once
// A temporary directory mapped as drive T:, an application on the headless screen, and the
// helpers that open file windows on it and run their directory reads to the end.

#include "dos/Dos.h"
#include "filewin/TDirTree.h"
#include "filewin/TFileListView.h"
#include "filewin/TFileWindow.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "resources/AppCommands.h"
#include "tv/Message.h"
#include "tv/TvTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fwtest {

/// Counts the out-of-memory reports instead of showing a box.
class FileWinApp : public tvtest::TestApp {
public:
    using tvtest::TestApp::TestApp;
    void OutOfMemory() override { ++OutOfMemoryCalls; }
    /// Keeps the screen as each modal view showed it when it asked for input.
    void GetEvent(TEvent& event) override {
        if (TView::TheTopView != nullptr && TView::TheTopView != this) {
            Flush();
            std::vector<std::string> screen;
            for (int y = 0; y < Terminal().Screen().Height(); ++y)
                screen.push_back(Row(y));
            if (ModalScreens.empty() || ModalScreens.back() != screen)
                ModalScreens.push_back(screen);
        }
        tvtest::TestApp::GetEvent(event);
    }
    /// As the application's idle routine does: one tick to the desktop per idle pass.
    void Idle() override {
        tvtest::TestApp::Idle();
        if (SendTicks) Message(DeskTop, evIdleTick, 0, nullptr);
    }
    bool SendTicks = false;
    int OutOfMemoryCalls = 0;
    std::vector<std::vector<std::string>> ModalScreens;
};

class FileWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/rux-filewin-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        Root = std::filesystem::canonical(templ);
        ::setenv("RUX_DRIVE_T", Root.c_str(), 1);
        dos::InitDrives();
        dos::BudgetReset();
        ResetDisplayPrefs();
    }

    void TearDown() override {
        App.reset();
        ::unsetenv("RUX_DRIVE_T");
        ::unsetenv("RUX_HEAP_BYTES");
        dos::BudgetReset();
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
        dos::InitDrives();
        ResetDisplayPrefs();
    }

    FileWinApp& Start(int width = 80, int height = 25) {
        App = std::make_unique<FileWinApp>(width, height);
        return *App;
    }

    /// A host file of that many bytes, with the modification time given in local time.
    void MakeFile(const std::string& name, std::size_t size, int year = 1996, int month = 5,
                  int day = 4, int hour = 10, int minute = 20, int second = 30) {
        std::filesystem::create_directories((Root / name).parent_path());
        std::ofstream(Root / name, std::ios::binary) << std::string(size, 'x');
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        const std::time_t t = std::mktime(&tm);
        struct timespec times[2] = {{t, 0}, {t, 0}};
        ::utimensat(AT_FDCWD, (Root / name).c_str(), times, 0);
    }
    void MakeDir(const std::string& name) { std::filesystem::create_directories(Root / name); }

    /// Idle ticks to the desktop until every file list has finished reading.
    void ReadAll() {
        for (int guard = 0; guard < 200000; ++guard) {
            bool reading = false;
            TProgram::DeskTop->ForEach([&](TView* v) {
                if (auto* w = dynamic_cast<TFileWindow*>(v); w && !w->FileList->ScanDone)
                    reading = true;
            });
            if (!reading) break;
            Tick();
        }
        App->Flush();
    }
    void Tick() { Message(TProgram::DeskTop, evIdleTick, 0, nullptr); }

    /// A window on drive T: with its root listed.
    TFileWindow* OpenT() {
        if (!App) Start();
        TFileWindow* w = OpenFileWindow('T');
        ReadAll();
        return w;
    }

    /// Makes the list the selected pane.
    static void SelectList(TFileWindow* w) { w->FileList->Select(); }

    static std::vector<std::string> Names(TFileListView* list) {
        std::vector<std::string> names;
        for (int i = 0; i < list->Files->GetCount(); ++i)
            names.push_back(list->Files->EntryAt(i)->FileName());
        return names;
    }

    /// The screen row that shows row y of a view.
    std::string ViewRow(TView* v, int y) {
        App->Flush();
        const TPoint p = v->MakeGlobal(TPoint(0, y));
        return App->Row(p.Y).substr(static_cast<std::size_t>(p.X),
                                    static_cast<std::size_t>(v->Size.X));
    }

    std::filesystem::path Root;
    std::unique_ptr<FileWinApp> App;
};

} // namespace fwtest
