#include "tv/Message.h"

#include "tv/TView.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

/// The commands of the broadcasts being delivered, innermost last.
std::vector<std::uint16_t>& Delivering() {
    static std::vector<std::uint16_t> commands;
    return commands;
}

} // namespace

TView* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr) {
    if (receiver == nullptr) return nullptr;
    std::vector<std::uint16_t>& delivering = Delivering();
    const bool broadcast = what == evBroadcast;
    if (broadcast) {
        // A broadcast sent again by one of its own receivers would go round the same views
        // until the stack runs out: the views are still handling the first one.
        if (std::find(delivering.begin(), delivering.end(), command) != delivering.end())
            return nullptr;
        delivering.push_back(command);
    }
    TEvent event;
    event.What = what;
    event.Message.Command = command;
    event.Message.InfoPtr = infoPtr;
    event.Message.InfoLong = reinterpret_cast<std::intptr_t>(infoPtr);
    receiver->HandleEvent(event);
    if (broadcast) delivering.pop_back();
    if (event.What == evNothing) return static_cast<TView*>(event.Message.InfoPtr);
    return nullptr;
}

TBroadcastScope::TBroadcastScope() : Outer(std::move(Delivering())) {
    Delivering().clear();
}

TBroadcastScope::~TBroadcastScope() {
    Delivering() = std::move(Outer);
}

TView* MessageLong(TView* receiver, std::uint16_t what, std::uint16_t command, std::intptr_t info) {
    return Message(receiver, what, command, reinterpret_cast<void*>(info));
}
