/*
 * Keeps scripted input in two queues and the last cursor request in plain fields, so a program can
 * run without a tty. Keys given through PushKey are delivered before anything given through Feed,
 * whichever came first.
 */
#include "terminal/HeadlessTerminal.h"

namespace term {

HeadlessTerminal::HeadlessTerminal(int width, int height) : Buffer(width, height) {}

void HeadlessTerminal::SetCursor(int x, int y, bool visible, bool block) {
    CursorX = x;
    CursorY = y;
    CursorVisible = visible;
    CursorBlock = block;
}

bool HeadlessTerminal::GetInput(InputEvent& ev, int /*timeoutMs*/) {
    // Nothing else can arrive while a test waits, so the timeout never needs to pass.
    if (!Pushed.empty()) {
        ev = Pushed.front();
        Pushed.pop_front();
        return true;
    }
    if (Queue.empty()) {
        ev = InputEvent{};
        return false;
    }
    ev = Queue.front();
    Queue.erase(Queue.begin());
    return true;
}

void HeadlessTerminal::PushKey(std::uint16_t keyCode, std::uint8_t shift) {
    Pushed.push_back(InputEvent{InputKind::Key, keyCode, shift, 0, 0, 0});
}

void HeadlessTerminal::FeedKey(std::uint16_t keyCode, std::uint8_t shift) {
    Feed(InputEvent{InputKind::Key, keyCode, shift, 0, 0, 0});
}

void HeadlessTerminal::ResizeTo(int width, int height) {
    // Resized at once, even while older events still wait in Queue, since a Resize event promises
    // that the buffer has its size already.
    Buffer.Resize(width, height);
    Feed(InputEvent{InputKind::Resize, 0, 0, 0, width, height});
}

} // namespace term
