#include "scene_random.h"

#include <cmath>
#include <random>

namespace engine {
namespace {

class TDefaultRandom : public ISceneRandom {
public:
    float Uniform() override {
        // generate_canonical may round up to 1 for floats; keep the half-open interval.
        const float value = std::generate_canonical<float, 24>(generator_);
        return value < 1.0f ? value : 0.0f;
    }
    int32_t Whole(int32_t Range) override {
        if (Range < 2)
            return 0;
        return std::uniform_int_distribution<int32_t>(0, Range - 1)(generator_);
    }

private:
    std::mt19937 generator_{std::random_device{}()};
};

TDefaultRandom& DefaultRandom() {
    static TDefaultRandom source;
    return source;
}

ISceneRandom* current = nullptr;

} // namespace

ISceneRandom& SceneRandom() {
    return current != nullptr ? *current : DefaultRandom();
}

void SetSceneRandom(ISceneRandom* Source) {
    current = Source;
}

int32_t RoundHalfEven(double Value) {
    // The program keeps the default rounding mode: to nearest, halves to even.
    return static_cast<int32_t>(std::nearbyint(Value));
}

} // namespace engine
