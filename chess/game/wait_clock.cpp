/*
 * Elapsed sums the differences between successive readings, in seconds from either source, so it
 * has to be called regularly during a wait.
 */
#include "wait_clock.h"

#include "active_engine.h"
#include "game_services.h"
#include "game_state.h"

namespace game {

namespace {
// The engine's time advances only while it renders frames.
bool EngineClockRuns() {
    return ActiveEngine() && Mode3D;
}

double Now(bool EngineSource) {
    return EngineSource ? engine::Engine->EngineTime : GameServices().TickCount() / 1000.0;
}
} // namespace

TWaitClock::TWaitClock() : engineSource_(EngineClockRuns()), last_(Now(engineSource_)) {}

double TWaitClock::Elapsed() {
    const bool engineSource = EngineClockRuns();
    const double now = Now(engineSource);
    // A step across a change of source is not counted, because the two clocks share no zero point.
    if (engineSource == engineSource_)
        elapsed_ += now - last_;
    engineSource_ = engineSource;
    last_ = now;
    return elapsed_;
}

} // namespace game
