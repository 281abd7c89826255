// What the game takes from the outside world besides the engine: the time of day of its
// clocks, the tick count, random numbers and the message pump. Tests plug in scripted ones.
#pragma once

#include <cstdint>
#include <source_location>

namespace game {

class IGameServices {
public:
    virtual ~IGameServices() = default;
    // The time of day as a fraction of a day. It runs on the monotonic clock from the wall
    // clock's value at the first call, so it never jumps back and keeps growing past 1.0
    // at midnight: the difference of two values is the time between them.
    virtual double TimeOfDay();
    // Milliseconds of the monotonic clock.
    virtual uint32_t TickCount();
    // A uniform number in [0, 1).
    virtual double Random();
    // Handles the waiting window messages. The waits call it in their loops, each inside a
    // vcl::THeldInput: a pass that holds no input, outside the main loop, is reported once by
    // the place of Caller, the wait that asked for it (vcl/held_input.h); an override hands
    // Caller on.
    virtual void ProcessMessages(std::source_location Caller = std::source_location::current());
};

// The services in use; never null.
IGameServices& GameServices();
// Plugs services in; nullptr restores the default.
void SetGameServices(IGameServices* Services);

// Seconds in a day, for the clock fractions.
constexpr double SecondsPerDay = 86400.0;

} // namespace game
