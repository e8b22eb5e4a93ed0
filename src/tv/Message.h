#pragma once
/// The framework's message call.

#include <cstdint>
#include <vector>

class TView;

/// Sends an event of class what with the command and info to the receiver's HandleEvent and
/// returns the view that consumed it (its InfoPtr after consuming), or null. Does nothing for
/// a null receiver, nor for a broadcast sent while a broadcast of that command is still being
/// delivered: no broadcast re-enters itself.
TView* Message(TView* receiver, std::uint16_t what, std::uint16_t command, void* infoPtr);
/// As Message, with a number in the info field (InfoLong; InfoPtr carries the same bits).
TView* MessageLong(TView* receiver, std::uint16_t what, std::uint16_t command, std::intptr_t info);

/// While it lives, the broadcasts being delivered are set aside: a modal view started by one
/// of their receivers runs its own events, whose broadcasts are new ones.
class TBroadcastScope {
public:
    TBroadcastScope();
    ~TBroadcastScope();
    TBroadcastScope(const TBroadcastScope&) = delete;
    TBroadcastScope& operator=(const TBroadcastScope&) = delete;

private:
    std::vector<std::uint16_t> Outer;
};
