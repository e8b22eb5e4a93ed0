#pragma once
// The application object on a headless screen, over a temporary directory mapped as drive T:,
// reading its resources from a file the fixture makes.

#include "app/TRecodeApp.h"
#include "app/resource/ResourceAccess.h"
#include "common/ScratchDrive.h"
#include "dos/Dos.h"
#include "recode/RecodeCommands.h"
#include "resources/ResourceBuilder.h"
#include "startup/services/CommandLine.h"
#include "tv/AppendedResources.h"
#include "tv/TvTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace apptest {

/// The application with a guard for modal loops: when the input runs dry while a modal view
/// runs, the test's probe looks at the screen and the view is cancelled.
class TestRecodeApp : public TRecodeApp {
public:
    TestRecodeApp() : TRecodeApp({"T:\\CARRIER.EXE", "T:\\RUX.CFG", "T:\\RUX.LOG"}) {}
    void GetEvent(TEvent& event) override {
        TRecodeApp::GetEvent(event);
        if (event.What != evNothing) return;
        auto& term = static_cast<tvtest::RecordingTerminal&>(TScreen::Terminal());
        if (term.Pending() || TView::TheTopView == nullptr || TView::TheTopView == this) return;
        if (OnDry) {
            TScreen::Flush();
            OnDry();
            OnDry = nullptr;
        }
        event.What = evCommand;
        event.Message.Command = cmCancel;
        event.Message.InfoPtr = nullptr;
    }
    std::function<void()> OnDry;
};

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Drive.MakeDir("docs");
        ::setenv("RUX_PWD_FILE", Drive.Host("pwd").c_str(), 1);
        MakeResourceCarrier();
        SetCommandLine({"T:\\RUX.EXE", "/D", "T", "T"});

        Term = std::make_unique<tvtest::RecordingTerminal>(80, 25);
        TScreen::SetTerminal(Term.get());
        tvtest::FakeNow = 100000;
        TEventQueue::Clock = &tvtest::FakeClock;
        TEventQueue::Reset();
        TIdleSlice::SliceMs = 0;
        TileAtStart = true;
        TempFilesMade = false;
        App = std::make_unique<TestRecodeApp>();
    }

    void TearDown() override {
        App.reset();
        TScreen::SetTerminal(nullptr);
        ::unsetenv("RUX_PWD_FILE");
    }

    // An "executable" that carries the resources the build would append.
    void MakeResourceCarrier() {
        RegisterResourceTypes();
        ASSERT_TRUE(WriteResourceFile(Drive.Host("rux.res")));
        Drive.Write("carrier.exe", "not a program");
        ASSERT_TRUE(AppendResources(Drive.Host("carrier.exe"), Drive.Host("rux.res")));
    }

    void Pump() {
        for (int guard = 0; guard < 100000; ++guard) {
            if (!Term->Pending() && TProgram::Pending.What == evNothing) break;
            TEvent e;
            App->GetEvent(e);
            if (e.What != evNothing) App->HandleEvent(e);
        }
        TScreen::Flush();
    }
    /// The first idle pass (which puts F9 in the type-ahead buffer) and what it started.
    void Start() {
        App->Idle();
        Pump();
        App->Idle();
        TScreen::Flush();
    }
    void Press(std::uint16_t key) {
        Term->FeedKey(key);
        Pump();
    }
    void Type(const std::string& text) {
        for (char c : text)
            Term->FeedKey(static_cast<std::uint8_t>(c));
    }
    [[nodiscard]] std::string Row(int y) const { return Term->Screen().RowText(y); }

    ScratchDrive Drive;
    std::unique_ptr<tvtest::RecordingTerminal> Term;
    std::unique_ptr<TestRecodeApp> App;
};

} // namespace apptest
