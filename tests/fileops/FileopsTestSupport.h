#pragma once
// A temporary directory mapped as drive T:, and an application that records what every modal
// box showed, for the tests of the viewers, the status boxes and the log.

#include "dos/Dos.h"
#include "tv/TWindow.h"
#include "tv/TvTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace fotest {

class ScratchDrive {
public:
    ScratchDrive() {
        char pattern[] = "/tmp/rux-fileops-XXXXXX";
        Root = mkdtemp(pattern);
        setenv("RUX_DRIVE_T", Root.c_str(), 1);
        dos::InitDrives();
    }
    ~ScratchDrive() {
        unsetenv("RUX_DRIVE_T");
        std::error_code ignored;
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Root, ignored);
        dos::InitDrives();
    }
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;

    [[nodiscard]] std::string Host(std::string_view name) const {
        return Root + "/" + std::string(name);
    }
    /// T:\NAME for a host name in the root.
    [[nodiscard]] static std::string Dos(std::string_view name) {
        std::string path = "T:\\" + std::string(name);
        for (char& c : path) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return path;
    }
    void Write(std::string_view name, std::string_view bytes) const {
        std::ofstream(Host(name), std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    [[nodiscard]] std::string Read(std::string_view name) const {
        std::ifstream in(Host(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string Root;
};

/// Keeps the screen as each modal view showed it when it first asked for input.
class BoxApp : public tvtest::TestApp {
public:
    using tvtest::TestApp::TestApp;

    void GetEvent(TEvent& event) override {
        if (TView::TheTopView != nullptr && TView::TheTopView != this) {
            Flush();
            std::string screen;
            for (int y = 0; y < Terminal().Screen().Height(); ++y)
                screen += Row(y) + "\n";
            if (Boxes.empty() || Boxes.back() != screen) Boxes.push_back(screen);
        }
        tvtest::TestApp::GetEvent(event);
    }

    /// Answers the next modal boxes with Enter.
    void AnswerBoxes(int count = 1) {
        for (int i = 0; i < count; ++i)
            Queue(0x1C0D);
    }
    [[nodiscard]] bool BoxShowed(std::string_view text) const {
        for (const std::string& b : Boxes) {
            if (b.find(text) != std::string::npos) return true;
        }
        return false;
    }
    [[nodiscard]] int WindowCount() const {
        int count = 0;
        DeskTop->ForEach([&count](TView* v) {
            if (dynamic_cast<TWindow*>(v) != nullptr) ++count;
        });
        return count;
    }

    std::vector<std::string> Boxes;
};

} // namespace fotest
