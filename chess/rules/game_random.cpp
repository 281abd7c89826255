/*
 * Serves random numbers through a replaceable source, which starts as a built-in Mersenne Twister.
 */
#include "game_random.h"

#include <random>

#include "neighbours.h"

namespace rules {

namespace {

class TDefaultRandom : public IRandomSource {
public:
    void Seed(uint32_t seed) override { engine.seed(seed); }
    int32_t Next(int32_t range) override {
        return std::uniform_int_distribution<int32_t>(0, range - 1)(engine);
    }

private:
    std::mt19937 engine;
};

TDefaultRandom defaultRandom;
IRandomSource* current = &defaultRandom;

} // namespace

IRandomSource& GameRandom() {
    return *current;
}
void SetRandomSource(IRandomSource* source) {
    // Only the pointer is kept, so a plugged-in source must outlive its use.
    current = source ? source : &defaultRandom;
}

void SeedFromClock() {
    const double seconds = Neighbours().Clock->Now();
    // Going through 64 bits keeps the low 32 bits of large millisecond counts.
    GameRandom().Seed(static_cast<uint32_t>(static_cast<uint64_t>(seconds * 1000.0)));
}

} // namespace rules
