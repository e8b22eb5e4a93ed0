/*
 * Lets code written against Terminal run without a device: starting, stopping, suspending and
 * resuming do nothing, Flush() only counts its calls, and GetInput() hands out queued events
 * without waiting.
 */
#pragma once
/// A screen in memory: tests queue input and read the cells back.

#include "terminal/Terminal.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace term {

class HeadlessTerminal : public Terminal {
public:
    HeadlessTerminal(int width = 80, int height = 25);
    bool Start() override { return true; }
    void Stop() override {}
    void Suspend() override {}
    void Resume() override {}
    ScreenBuffer& Screen() override { return Buffer; }
    void Flush() override { ++Flushes; }
    void SetCursor(int x, int y, bool visible, bool block) override;
    bool GetInput(InputEvent& ev, int timeoutMs) override;
    void PushKey(std::uint16_t keyCode, std::uint8_t shift = 0) override;
    void FlushInput() override {
        Queue.clear();
        Pushed.clear();
    }

    // Takes any kind of event, the mouse's included; it is read only once Pushed is empty.
    void Feed(const InputEvent& ev) { Queue.push_back(ev); }
    void FeedKey(std::uint16_t keyCode, std::uint8_t shift = 0);
    void ResizeTo(int width, int height);
    [[nodiscard]] bool Pending() const { return !Queue.empty() || !Pushed.empty(); }

    // Public so that a test can check the last SetCursor() call; stored as given, not clipped to
    // the buffer.
    int CursorX = 0, CursorY = 0;
    bool CursorVisible = false, CursorBlock = false;
    int Flushes = 0;

private:
    ScreenBuffer Buffer;
    std::vector<InputEvent> Queue;
    std::deque<InputEvent> Pushed;
};

} // namespace term
