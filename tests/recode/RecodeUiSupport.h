#pragma once
// The recoding commands on a headless screen: a drive T: with small code tables, an application
// that keeps what every modal box showed, the log in a file of the drive and the resources in
// memory.

#include "app/log/OperationLog.h"
#include "app/resource/ResourceAccess.h"
#include "common/RecordingApp.h"
#include "common/ScratchDrive.h"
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

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rctest {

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
        ASSERT_EQ(OpenTestTables(Drive), CodeTablesFault::None);
        ResetCodeChoice();
        TempCounter = 0;
        TempFilesMade = false;
        // Decoded copies go to the drive's root, never to the host's /tmp.
        setenv("TEMP", "T:", 1);
        InitTempDir();
        LogFile.Create(Drive.Dos("rux.log"));
        App = std::make_unique<RecordingApp>(80, 25);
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
    /// The keys in turn, each once a modal box that shows the text asks for input with nothing
    /// queued: keys typed ahead would be read (and dropped) by the look for Esc between the
    /// files of a long operation. Answers how many were given so far.
    std::shared_ptr<int> KeysWhenShown(std::string text, std::vector<std::uint16_t> keys,
                                       std::function<void()> also = nullptr) {
        auto pending = std::make_shared<std::deque<std::uint16_t>>(keys.begin(), keys.end());
        auto given = std::make_shared<int>(0);
        App->OnModal = [this, pending, given, text = std::move(text), also = std::move(also)] {
            if (also) also();
            if (pending->empty() || App->Terminal().Pending() ||
                TProgram::Pending.What != evNothing || App->Screens.empty() ||
                App->Screens.back().find(text) == std::string::npos)
                return;
            App->Queue(pending->front());
            pending->pop_front();
            ++*given;
        };
        return given;
    }

    /// The log's lines (CR LF ends them).
    /// A file of the drive as the log names it: its host path, shortened to 19 characters.
    [[nodiscard]] std::string Logged(std::string_view relative) const {
        return ShortenPath(Drive.Host(relative), 19);
    }
    [[nodiscard]] std::vector<std::string> LogLines() const {
        std::vector<std::string> lines;
        const std::string text = Drive.Read("rux.log").value_or("");
        std::size_t start = 0;
        for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
             start = end + 2)
            lines.push_back(text.substr(start, end - start));
        return lines;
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

    ScratchDrive Drive{'T', DriveRole::Current};
    std::unique_ptr<RecordingApp> App;
    DirChangeProbe* Probe = nullptr;
};

} // namespace rctest
