// The engine's timer: absolute, application and elapsed time in seconds over a tick clock,
// with stop, start and single-step while stopped. The frame loop and the animations run on it.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// A clock that counts ticks forward; the monotonic clock by default, a fake one in tests.
struct TTickSource {
    std::function<int64_t()> Now;
    int64_t TicksPerSecond = 0;
};

// The monotonic clock in nanoseconds: unaffected by changes of the wall clock.
TTickSource MonotonicTicks();

// The commands of `TimerCommand`.
enum TTimerCommand : uint8_t {
    TIMER_INIT = 0,
    TIMER_RESET = 1,
    TIMER_START = 2,
    TIMER_STOP = 3,
    TIMER_ADVANCE = 4, // while stopped: the frozen moment moves 0.1 s on
    TIMER_GETABSOLUTETIME = 5,
    TIMER_GETAPPTIME = 6,
    TIMER_GETELAPSEDTIME = 7,
};

class TEngineTimer {
public:
    explicit TEngineTimer(TTickSource source = MonotonicTicks());

    // Runs one command and returns its time in seconds (0 for the commands that only set);
    // commands above 7 do nothing and return 0. While stopped, the times read the stop
    // moment, except start and the absolute time, which read the clock.
    double TimerCommand(uint8_t Command);
    // The clock's current absolute time in seconds.
    double GetTime() { return TimerCommand(TIMER_GETABSOLUTETIME); }

    bool UsingQPF = false; // set by init: the clock has a known frequency
    bool Stopped = false;
    int64_t TicksPerSec = 0;
    int64_t StopTime = 0; // 0 while running
    int64_t LastElapsedTime = 0;
    int64_t BaseTime = 0; // last reset, moved forward by stopped periods

private:
    int64_t ReadClock(uint8_t command) const;
    double Seconds(int64_t ticks) const;

    TTickSource source_;
};

} // namespace engine
