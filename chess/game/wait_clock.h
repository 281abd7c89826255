// The clock of the game's waits: the engine's time while the engine is active and draws
// the 3D view, the tick count otherwise. Time is summed across a change of source, so a
// wait neither hangs when the engine stops drawing nor jumps when it starts.
#pragma once

namespace game {

class TWaitClock {
public:
    TWaitClock();
    // Seconds since construction.
    double Elapsed();

private:
    bool engineSource_ = false;
    double last_ = 0;
    double elapsed_ = 0;
};

} // namespace game
