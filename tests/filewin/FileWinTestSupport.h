#pragma once
// A temporary directory mapped as drive T:, an application on the headless screen, and the
// helpers that open file windows on it and run their directory reads to the end.

#include "common/RecordingApp.h"
#include "common/ScratchDrive.h"
#include "dos/Dos.h"
#include "filewin/TDirTree.h"
#include "filewin/TFileListView.h"
#include "filewin/TFileWindow.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/DisplayPrefs.h"
#include "resources/AppCommands.h"
#include "tv/KeyCodes.h"
#include "tv/Message.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace fwtest {

/// Also counts the out-of-memory reports instead of showing a box, and can tick the desktop.
class FileWinApp : public RecordingApp {
public:
    using RecordingApp::RecordingApp;
    void OutOfMemory() override { ++OutOfMemoryCalls; }
    /// As the application's idle routine does: one tick to the desktop per idle pass.
    void Idle() override {
        RecordingApp::Idle();
        if (SendTicks) Message(DeskTop, evIdleTick, 0, nullptr);
    }
    bool SendTicks = false;
    int OutOfMemoryCalls = 0;
};

class FileWinTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::BudgetReset();
        ResetDisplayPrefs();
    }

    void TearDown() override {
        App.reset();
        ::unsetenv("RUX_HEAP_BYTES");
        dos::BudgetReset();
        ResetDisplayPrefs();
    }

    FileWinApp& Start(int width = 80, int height = 25) {
        App = std::make_unique<FileWinApp>(width, height);
        return *App;
    }

    /// A host file of that many bytes, with the modification time given in local time.
    void MakeFile(const std::string& name, std::size_t size, int year = 1996, int month = 5,
                  int day = 4, int hour = 10, int minute = 20, int second = 30) {
        Drive.Write(name, std::string(size, 'x'));
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        Drive.SetModTime(name, std::mktime(&tm));
    }
    void MakeDir(const std::string& name) { Drive.MakeDir(name); }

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

    /// A window on T: with its whole tree open and the tree's last directory focused.
    TFileWindow* OpenTAtLastDirectory() {
        TFileWindow* w = OpenT();
        App->Press('*');
        App->Press(kbCtrlPgDn);
        ReadAll();
        return w;
    }
    /// A relative host path of that many directories of eight letters (AAAAAAAA/BBBBBBBB/...).
    static std::string DeepPath(int levels) {
        std::string path;
        for (int i = 0; i < levels; ++i)
            path += std::string(8, static_cast<char>('A' + i % 26)) + "/";
        return path;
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
        return App->ViewRow(v, y);
    }

    ScratchDrive Drive;
    std::unique_ptr<FileWinApp> App;
};

} // namespace fwtest
