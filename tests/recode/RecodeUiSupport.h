#pragma once
// The recoding commands on a headless screen: a drive T: with small code tables, an application
// that keeps what every modal box showed, the log in a file of the drive and the resources in
// memory.

#include "app/log/OperationLog.h"
#include "app/resource/ResourceAccess.h"
#include "filewin/protocol/Broadcasts.h"
#include "filewin/protocol/TFileCollection.h"
#include "recode/CodeChoice.h"
#include "recode/CodeTables.h"
#include "recode/RecodeCommands.h"
#include "recode/TestTables.h"
#include "resources/ResourceBuilder.h"
#include "startup/services/CommandLine.h"
#include "startup/services/ProgramPaths.h"
#include "tv/Message.h"
#include "tv/TMemoryStream.h"
#include "tv/TResourceFile.h"
#include "tv/TvTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace rctest {

/// Keeps the screen as each modal view showed it when it asked for input.
class UiApp : public tvtest::TestApp {
public:
    using tvtest::TestApp::TestApp;
    void GetEvent(TEvent& event) override {
        if (TView::TheTopView != nullptr && TView::TheTopView != this) {
            if (OnModal) OnModal();
            Flush();
            std::string screen;
            for (int y = 0; y < Terminal().Screen().Height(); ++y)
                screen += Row(y) + "\n";
            if (Screens.empty() || Screens.back() != screen) Screens.push_back(screen);
        }
        tvtest::TestApp::GetEvent(event);
    }
    [[nodiscard]] bool Showed(std::string_view text) const {
        for (const std::string& s : Screens)
            if (s.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Screens;
    /// Called whenever a modal view asks for input.
    std::function<void()> OnModal;
};

/// Records the directories that cmDirChanged announces.
class DirChangeProbe : public TView {
public:
    DirChangeProbe() : TView(TRect(0, 0, 0, 0)) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& event) override {
        if (event.What == evBroadcast && event.Message.Command == cmDirChanged)
            Dirs.push_back(*static_cast<const std::string*>(event.Message.InfoPtr));
    }
    std::vector<std::string> Dirs;
};

class RecodeUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TMP");
        unsetenv("RUX_HEAP_BYTES");
        dos::BudgetReset();
        WriteTestTables(Drive, "data/");
        SetCommandLine({"", "//" + Drive.Dos("data")});
        SetDataDir();
        ASSERT_EQ(OpenCodeTables(), CodeTablesFault::None);
        ResetCodeChoice();
        TempCounter = 0;
        TempFilesMade = false;
        unsetenv("TEMP");
        InitTempDir();
        LogFile.Create(Drive.Dos("rux.log"));
        App = std::make_unique<UiApp>(80, 25);
        Probe = new DirChangeProbe;
        TProgram::DeskTop->Insert(Probe);
    }
    void TearDown() override {
        App.reset();
        LogFile.Close();
        ResourceFile.reset();
        unsetenv("TEMP");
        InitTempDir();
        unsetenv("RUX_HEAP_BYTES");
        dos::BudgetReset();
        std::error_code ignored;
        std::filesystem::permissions(Drive.Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    }

    /// The resources the build appends, held in memory.
    static void LoadResources() {
        RegisterResourceTypes();
        ResourceFile = std::make_unique<TResourceFile>(std::make_unique<TMemoryStream>());
        PutAllResources(*ResourceFile);
    }

    void Keys(std::initializer_list<std::uint16_t> keys) {
        for (std::uint16_t k : keys)
            App->Queue(k);
    }
    void Type(std::string_view text) {
        for (char c : text)
            App->Queue(static_cast<std::uint8_t>(c));
    }

    /// The log's lines (CR LF ends them).
    [[nodiscard]] std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string text = Drive.Read("rux.log").value_or("");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }

    [[nodiscard]] std::time_t ModTime(std::string_view relative) const {
        struct stat st {};
        ::stat(Drive.Host(relative).c_str(), &st);
        return st.st_mtime;
    }
    void SetModTime(std::string_view relative, std::time_t t) const {
        struct timespec times[2] = {{t, 0}, {t, 0}};
        ::utimensat(AT_FDCWD, Drive.Host(relative).c_str(), times, 0);
    }

    /// An entry of a file list for a host file of the drive's root or a subdirectory.
    static TFileEntry* Entry(const std::string& name, const std::string& ext, std::int32_t size,
                             bool tagged = false) {
        auto* e = new TFileEntry;
        e->Name = name;
        e->Ext = ext;
        e->Size = size;
        e->Tagged = tagged;
        return e;
    }

    TestDrive Drive;
    std::unique_ptr<UiApp> App;
    DirChangeProbe* Probe = nullptr;
};

} // namespace rctest
