#pragma once
// A temporary directory mapped as drive T:, an application on the headless screen that keeps
// what every modal box showed, the association types, and a child screen that records instead
// of waiting for a key.

#include "common/RecordingApp.h"
#include "common/ScratchDrive.h"
#include "launch/Associations.h"
#include "launch/TAssociation.h"
#include "launch/TAssociationList.h"
#include "launch/TChildScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>

namespace launchtest {

class RecordingChildScreen : public TChildScreen {
public:
    void Write(std::string_view text) override { Written += text; }
    void WaitForKey() override { ++KeyWaits; }
    std::string Written;
    int KeyWaits = 0;
};

class LaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::unsetenv("COMSPEC");
        RegisterAssociations();
        InitAssociations();
        TChildScreen::Install(&Child);
        App = std::make_unique<RecordingApp>();
    }
    void TearDown() override {
        App.reset();
        TChildScreen::Install(nullptr);
        DoneAssociations();
        ::unsetenv("COMSPEC");
    }

    void MakeFile(const std::string& name, const std::string& text = "x") {
        Drive.Write(name, text);
    }
    /// A program that writes its arguments, one a line, to args.out and exits with the code.
    void MakeProgram(const std::string& name, int exitCode) {
        MakeFile(name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + Drive.Host("args.out") +
                           "'\nexit " + std::to_string(exitCode) + "\n");
        ::chmod(Drive.Host(name).c_str(), 0755);
    }
    [[nodiscard]] std::string Args() const { return Drive.Read("args.out").value_or(""); }
    [[nodiscard]] bool Ran() const { return Drive.Exists("args.out"); }
    static void Associate(std::string_view ext, std::string_view command, bool prompt = false) {
        ASSERT_TRUE(
            Associations->Insert(static_cast<TObject*>(new TAssociation(ext, command, prompt))));
    }

    ScratchDrive Drive;
    RecordingChildScreen Child;
    std::unique_ptr<RecordingApp> App;
};

} // namespace launchtest
