#pragma once
// A temporary directory mapped as drive T:, an application on the headless screen that keeps
// what every modal box showed, the association types, and a child screen that records instead
// of waiting for a key.

#include "dos/Dos.h"
#include "launch/Associations.h"
#include "launch/TAssociation.h"
#include "launch/TAssociationList.h"
#include "launch/TChildScreen.h"
#include "tv/TvTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace launchtest {

class RecordingChildScreen : public TChildScreen {
public:
    void Write(std::string_view text) override { Written += text; }
    void WaitForKey() override { ++KeyWaits; }
    std::string Written;
    int KeyWaits = 0;
};

class BoxApp : public tvtest::TestApp {
public:
    using tvtest::TestApp::TestApp;
    void GetEvent(TEvent& event) override {
        if (TView::TheTopView != nullptr && TView::TheTopView != this) {
            Flush();
            std::string screen;
            for (int y = 0; y < Terminal().Screen().Height(); ++y)
                screen += Row(y) + "\n";
            if (Screens.empty() || Screens.back() != screen) Screens.push_back(screen);
            if (Probe) Probe();
        }
        tvtest::TestApp::GetEvent(event);
    }
    /// True when one modal screen showed the text (and the second text, if given).
    [[nodiscard]] bool Showed(const std::string& text, const std::string& also = "") const {
        for (const std::string& s : Screens)
            if (s.find(text) != std::string::npos && s.find(also) != std::string::npos) return true;
        return false;
    }
    void Type(const std::string& text) {
        for (char c : text)
            Queue(static_cast<std::uint8_t>(c));
    }
    std::vector<std::string> Screens;
    /// Runs whenever a modal view asks for input.
    std::function<void()> Probe;
};

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/rux-launch-XXXXXX";
        ASSERT_NE(::mkdtemp(templ), nullptr);
        Root = std::filesystem::canonical(templ);
        ::setenv("RUX_DRIVE_T", Root.c_str(), 1);
        ::unsetenv("COMSPEC");
        dos::InitDrives();
        RegisterAssociations();
        InitAssociations();
        TChildScreen::Install(&Child);
        App = std::make_unique<BoxApp>();
    }
    void TearDown() override {
        App.reset();
        TChildScreen::Install(nullptr);
        DoneAssociations();
        ::unsetenv("RUX_DRIVE_T");
        ::unsetenv("COMSPEC");
        std::error_code ec;
        std::filesystem::remove_all(Root, ec);
        dos::InitDrives();
    }

    void MakeFile(const std::string& name, const std::string& text = "x") {
        std::ofstream(Root / name, std::ios::binary) << text;
    }
    /// A program that writes its arguments, one a line, to args.out and exits with the code.
    void MakeProgram(const std::string& name, int exitCode) {
        MakeFile(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (Root / "args.out").string() +
                           "'\nexit " + std::to_string(exitCode) + "\n");
        ::chmod((Root / name).c_str(), 0755);
    }
    [[nodiscard]] std::string Args() const {
        std::ifstream in(Root / "args.out");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    [[nodiscard]] bool Ran() const { return std::filesystem::exists(Root / "args.out"); }
    static void Associate(std::string_view ext, std::string_view command, bool prompt = false) {
        ASSERT_TRUE(
            Associations->Insert(static_cast<TObject*>(new TAssociation(ext, command, prompt))));
    }

    std::filesystem::path Root;
    RecordingChildScreen Child;
    std::unique_ptr<BoxApp> App;
};

} // namespace launchtest
