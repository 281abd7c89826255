// The game's random numbers (the opening book's choice). Replaceable, so that tests can
// script the choices; the game re-seeds it from the clock at each new game.
#pragma once

#include <cstdint>

namespace rules {

class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    virtual void Seed(uint32_t Seed) = 0;
    // A number in 0 .. Range - 1; Range is at least 1.
    virtual int32_t Next(int32_t Range) = 0;
};

// The source in use; never null.
IRandomSource& GameRandom();
// Plugs a source in; nullptr restores the default generator.
void SetRandomSource(IRandomSource* source);
// Seeds the source from the clock neighbour.
void SeedFromClock();

} // namespace rules
