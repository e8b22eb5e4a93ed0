#pragma once
// An application on the headless screen that keeps the screen as each modal view showed it when
// it asked for input, and lets a test look in at that moment: for boxes that open, ask and close
// inside one call of the code under test.

#include "tv/TWindow.h"
#include "tv/TvTestSupport.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class RecordingApp : public tvtest::TestApp {
public:
    using tvtest::TestApp::TestApp;

    void GetEvent(TEvent& event) override {
        if (TView::TheTopView != nullptr && TView::TheTopView != this) {
            Flush();
            std::string screen;
            for (const std::string& row : Rows())
                screen += row + "\n";
            if (Screens.empty() || Screens.back() != screen) Screens.push_back(std::move(screen));
            if (OnFirstModal) std::exchange(OnFirstModal, nullptr)();
            if (OnModal) OnModal();
        }
        tvtest::TestApp::GetEvent(event);
    }

    /// True when one recorded screen showed the text, and the second text too where given.
    [[nodiscard]] bool Showed(std::string_view text, std::string_view also = {}) const {
        for (const std::string& s : Screens) {
            if (s.find(text) != std::string::npos && s.find(also) != std::string::npos) return true;
        }
        return false;
    }
    /// Answers the next modal boxes with Enter.
    void AnswerBoxes(int count = 1) {
        for (int i = 0; i < count; ++i)
            Queue(kbEnter);
    }
    /// The windows on the desktop (dialogs count, since a dialog is a window).
    [[nodiscard]] int WindowCount() const {
        int count = 0;
        DeskTop->ForEach([&count](TView* v) {
            if (dynamic_cast<TWindow*>(v) != nullptr) ++count;
        });
        return count;
    }
    /// The screen rows as text, as they are now.
    [[nodiscard]] std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int y = 0; y < Terminal().Screen().Height(); ++y)
            rows.push_back(Row(y));
        return rows;
    }
    /// The rows of a recorded screen.
    [[nodiscard]] static std::vector<std::string> RowsOf(const std::string& screen) {
        std::vector<std::string> rows;
        for (std::size_t start = 0, end; (end = screen.find('\n', start)) != std::string::npos;
             start = end + 1)
            rows.push_back(screen.substr(start, end - start));
        return rows;
    }

    /// Every screen that differed from the one before, rows ended by newlines.
    std::vector<std::string> Screens;
    /// Runs each time a modal view asks for input, after its screen is recorded.
    std::function<void()> OnModal;
    /// Runs once, the first time a modal view asks for input, and is then cleared.
    std::function<void()> OnFirstModal;
};
