/*
 * Turns a tick clock into a timer that can be stopped, driven by one command method. A command
 * takes its time from ReadClock, which gives the frozen stop moment while stopped, and the state
 * is kept in whole ticks that become seconds only on return. TIMER_INIT must come first, since
 * TicksPerSec is 0 until then and times read as 0.
 */
#include "engine_timer.h"

#include <chrono>

namespace engine {

TTickSource MonotonicTicks() {
    return {[] {
                return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                std::chrono::steady_clock::now().time_since_epoch())
                                                .count());
            },
            1'000'000'000};
}

TEngineTimer::TEngineTimer(TTickSource source) : source_(std::move(source)) {}

int64_t TEngineTimer::ReadClock(uint8_t command) const {
    if (Stopped && command != TIMER_START && command != TIMER_GETABSOLUTETIME)
        return StopTime;
    return source_.Now ? source_.Now() : 0;
}

double TEngineTimer::Seconds(int64_t ticks) const {
    return TicksPerSec > 0 ? static_cast<double>(ticks) / static_cast<double>(TicksPerSec) : 0.0;
}

double TEngineTimer::TimerCommand(uint8_t Command) {
    if (Command > TIMER_GETELAPSEDTIME)
        return 0;
    const int64_t t = Command == TIMER_INIT ? 0 : ReadClock(Command);
    switch (Command) {
    case TIMER_INIT:
        Stopped = false;
        StopTime = LastElapsedTime = BaseTime = 0;
        UsingQPF = source_.Now && source_.TicksPerSecond > 0;
        TicksPerSec = UsingQPF ? source_.TicksPerSecond : 0;
        return 0;
    case TIMER_RESET:
        BaseTime = LastElapsedTime = t;
        StopTime = 0;
        Stopped = false;
        return 0;
    case TIMER_START:
        // Moving the base by the pause keeps it out of the application time: stopped at tick 500
        // and started at 800, a base of 0 becomes 300, and the time resumes at 500.
        if (Stopped)
            BaseTime += t - StopTime;
        StopTime = 0;
        LastElapsedTime = t;
        Stopped = false;
        return 0;
    case TIMER_STOP:
        StopTime = LastElapsedTime = t;
        Stopped = true;
        return 0;
    case TIMER_ADVANCE:
        if (Stopped)
            StopTime += TicksPerSec / 10;
        return 0;
    case TIMER_GETABSOLUTETIME:
        return Seconds(t);
    case TIMER_GETAPPTIME:
        return Seconds(t - BaseTime);
    default: { // TIMER_GETELAPSEDTIME
        // Reading moves the mark, so a second reader gets only the time since the first.
        const int64_t last = LastElapsedTime;
        LastElapsedTime = t;
        return Seconds(t - last);
    }
    }
}

} // namespace engine
