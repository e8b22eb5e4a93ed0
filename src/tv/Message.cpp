#include "tv/Message.h"

#include "tv/TView.h"

TView* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr) {
    if (receiver == nullptr) return nullptr;
    TEvent event;
    event.What = what;
    event.Message.Command = command;
    event.Message.InfoPtr = infoPtr;
    event.Message.InfoLong = reinterpret_cast<std::intptr_t>(infoPtr);
    receiver->HandleEvent(event);
    if (event.What == evNothing) return static_cast<TView*>(event.Message.InfoPtr);
    return nullptr;
}

TView* MessageLong(TView* receiver, std::uint16_t what, std::uint16_t command, std::intptr_t info) {
    return Message(receiver, what, command, reinterpret_cast<void*>(info));
}
