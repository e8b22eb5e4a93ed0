// Broadcasts sent with Message: one that a receiver sends again while it is being delivered is
// dropped, and a modal view started meanwhile delivers its own.

#include "TvTestSupport.h"

#include "tv/Message.h"
#include "tv/TGroup.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t cmEcho = 5001;

// A modal view that sends the echo to a view and ends at once.
class TEchoingModal : public TView {
public:
    explicit TEchoingModal(TView* aTarget) : TView(TRect(0, 0, 1, 1)), Target(aTarget) {}
    std::uint16_t Execute() override {
        Message(Target, evBroadcast, cmEcho, nullptr);
        return cmCancel;
    }
    TView* Target;
};

// Counts the echoes it receives and, for the first two, sends one again: directly, or from a
// modal view it starts.
class TEchoView : public TView {
public:
    TEchoView() : TView(TRect(0, 0, 1, 1)) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& event) override {
        TView::HandleEvent(event);
        if (event.What != evBroadcast || event.Message.Command != cmEcho || ++Received >= 3) return;
        if (ThroughModal) {
            TEchoingModal modal(this);
            TProgram::DeskTop->ExecView(&modal);
        } else {
            Message(this, evBroadcast, cmEcho, nullptr);
        }
    }
    int Received = 0;
    bool ThroughModal = false;
};

TEST(MessageTest, ABroadcastNeverReentersItselfButAModalViewDeliversItsOwn) {
    tvtest::TestApp app;
    TEchoView echo;
    Message(&echo, evBroadcast, cmEcho, nullptr);
    EXPECT_EQ(echo.Received, 1);
    // Once delivered, it can be sent again.
    Message(&echo, evBroadcast, cmEcho, nullptr);
    EXPECT_EQ(echo.Received, 2);

    echo.Received = 0;
    echo.ThroughModal = true;
    Message(&echo, evBroadcast, cmEcho, nullptr);
    EXPECT_EQ(echo.Received, 3);
    // Afterwards the broadcasts set aside are back: the echo is being delivered no more.
    echo.Received = 0;
    echo.ThroughModal = false;
    Message(&echo, evBroadcast, cmEcho, nullptr);
    EXPECT_EQ(echo.Received, 1);
}

} // namespace
