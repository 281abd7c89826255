// The scene's random numbers and its rounding. Every scene object that scatters, flickers or
// picks at random draws from one source, so that tests can script the numbers; rounding
// follows one rule everywhere (halves to even), as the frame sizes and cell counts expect.
#pragma once

#include <cstdint>

namespace engine {

class ISceneRandom {
public:
    virtual ~ISceneRandom() = default;
    // A number in [0, 1).
    virtual float Uniform() = 0;
    // A whole number in 0 .. Range - 1; 0 when Range is below 2.
    virtual int32_t Whole(int32_t Range) = 0;
};

// The source in use; never null.
ISceneRandom& SceneRandom();
// Plugs a source in (tests); nullptr restores the default generator.
void SetSceneRandom(ISceneRandom* Source);

// The nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
int32_t RoundHalfEven(double Value);

} // namespace engine
