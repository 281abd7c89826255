/*
 * Checks how the engine turns an effect number or a parameter record into a particle system. The
 * fixture's factories all build one fake class, tagged with the name of the system asked for, so a
 * test can see which class was chosen and with what count, life limit and velocity scale. Message
 * boxes go to a hook that collects their text. Standard emitters take another path, where a copy
 * of the caller's record is passed on with its texture filled in.
 */
#include "engine/engine.h"
#include "scene_fakes.h"

#include "vcl/dialogs.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// A particle system that keeps its class name, particle count and velocity scale.
struct FakeParticles : testing::TFakeRenderobject<TParticlesystem> {
    // The base is initialised first and reads kind while it is still whole; only afterwards is the
    // string moved into the member.
    FakeParticles(testing::Journal& j, std::string kind, int32_t index, int32_t count)
        : TFakeRenderobject(j, kind, index, KIND_PARTICLESYSTEM), kind(std::move(kind)), count(count) {}
    void SetVelocityScale(const D3DXVECTOR3& s) override { scale = s; }
    std::string kind;
    int32_t count;
    // Starts at zero, so a system whose velocity was never scaled cannot pass for one scaled by
    // some real factor.
    D3DXVECTOR3 scale{0, 0, 0};
};

class EngineParticlesTest : public ::testing::Test {
protected:
    EngineParticlesTest() {
        SceneFactories() = {};
        auto& f = SceneFactories();
        // Returns a maker bound to one class name. The lambdas below fit it to each factory's
        // signature and pass on just the index and the particle count, the values the tests look
        // at.
        auto make = [this](const char* kind) {
            return [this, kind](int32_t index, int32_t count) -> std::unique_ptr<TParticlesystem> {
                return std::make_unique<FakeParticles>(journal, kind, index, count);
            };
        };
        f.ParticleSmoke = [m = make("smoke")](int32_t i, const D3DXVECTOR3&, const D3DXVECTOR3&, int32_t n,
                                              float, float, int32_t, uint8_t) { return m(i, n); };
        f.ParticleFire = [m = make("fire")](int32_t i, const D3DXVECTOR3&, int32_t n, float, float,
                                            const D3DXVECTOR2&, D3DCOLOR, int32_t,
                                            int32_t) { return m(i, n); };
        // Both cloud factories have the same signature, so one wrapper serves them and only the
        // bound name differs.
        auto cloud = [](auto m) {
            return [m](int32_t i, const D3DXVECTOR3&, int32_t n, float, float, float, float, float, int32_t,
                       D3DCOLOR, uint8_t) { return m(i, n); };
        };
        f.ParticleCloud = cloud(make("cloud"));
        f.ParticleMagicCloud = cloud(make("magic cloud"));
        f.ParticleMagic = [m = make("magic")](int32_t i, const D3DXVECTOR3&, int32_t n, float, float,
                                              int32_t) { return m(i, n); };
        // Stands in for the dialog, which would otherwise wait for a click. The lambda captures
        // nothing, so it can write to boxes only because that is static.
        vcl::SetMessageBoxHook([](const vcl::TMessageRequest& r) {
            boxes.push_back(r.Text);
            return 1;
        });
        // Being static, the vector outlives each fixture and would still hold an earlier test's
        // texts.
        boxes.clear();
    }
    ~EngineParticlesTest() override {
        // Both the hook and the factories are global, and the factories point into this fixture.
        vcl::SetMessageBoxHook({});
        SceneFactories() = {};
    }
    FakeParticles* System(int32_t index) {
        return static_cast<FakeParticles*>(engine.ParticleSystems[index]);
    }

    static inline std::vector<std::string> boxes;
    testing::Journal journal;
    TEngine engine;
    const D3DXVECTOR3 at{0, 0, 0};
};

TEST_F(EngineParticlesTest, UnknownKindShowsABoxAndLeavesItsSlotFree) {
    // The list has already grown when the kind turns out to be unknown. The slot stays empty, so
    // the valid call after it gets index 0 and the count stays at 1.
    EXPECT_EQ(engine.CreateParticleEffect(at, 9, 0, nullptr, 1), -1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Partikeleffekt nicht definiert"});
    EXPECT_EQ(engine.CreateParticleEffect(at, 4, 0, nullptr, 1), 0) << "the empty slot is reused";
    EXPECT_EQ(engine.ParticleSystems.Count(), 1);
}

TEST_F(EngineParticlesTest, PresetsTakeCountsAndLivesFromTheRecordOrTheTable) {
    struct Case {
        uint8_t kind;
        bool withParams;
        float a, b, life;
        const char* klass;
        int32_t count;
        float lifeLimit;
    };
    // The record changes more than the count. Kind 3 makes 15 particles with one and 10 without,
    // and kind 20 turns from cloud into magic cloud. The life argument is not used by every
    // preset: the kind 12 rows pass 9 and still get 5, while kind 33 takes 2.5 as given but
    // replaces -1 by 1.
    const Case cases[] = {
        {3, true, 0, 0, 7, "smoke", 15, 7},          {3, false, 0, 0, 7, "smoke", 10, 7},
        {12, true, 0.3f, 0.2f, 9, "fire", 25, 5},    {12, false, 0, 0, 9, "fire", 30, 5},
        {14, true, 0.3f, 0.2f, 9, "fire", 40, 5},    {13, true, 1.0f, 1.5f, 9, "fire", 27, 10},
        {33, false, 0, 0, -1, "magic", 15, 1},       {33, false, 0, 0, 2.5f, "magic", 15, 2.5f},
        {20, false, 0, 0, 3, "cloud", 50, 3},        {20, true, 0.25f, 0.5f, 3, "magic cloud", 58, 3},
        {31, true, 0.25f, 0.25f, 3, "magic", 15, 5}, {27, true, 0.5f, 0.0f, 3, "magic", 17, 5},
    };
    for (const Case& c : cases) {
        // A new record for each case, because the engine can write a count back into it, as the
        // next test shows.
        TParticlePreset params;
        params.ValueA = c.a;
        params.ValueB = c.b;
        const int32_t index =
            engine.CreateParticleEffect(at, c.kind, 2, c.withParams ? &params : nullptr, c.life);
        ASSERT_GE(index, 0) << int(c.kind);
        EXPECT_EQ(System(index)->kind, c.klass) << int(c.kind);
        EXPECT_EQ(System(index)->count, c.count) << int(c.kind) << " halves round to even";
        EXPECT_FLOAT_EQ(System(index)->LifeLimit, c.lifeLimit) << int(c.kind);
        // The end mode reaches the system unchanged whatever the preset.
        EXPECT_EQ(System(index)->EndMode, 2);
    }
}

TEST_F(EngineParticlesTest, SmokeWritesItsDefaultCountBackAndScalesItsVelocity) {
    TParticlePreset params;
    const int32_t index = engine.CreateParticleEffect(at, 3, 0, &params, 1);
    // The record came in without a count of its own, and the caller can read the one used from it
    // afterwards.
    EXPECT_EQ(params.Count, 15);
    EXPECT_EQ(System(index)->scale, D3DXVECTOR3(3, 3, 3));
    EXPECT_EQ(System(engine.CreateParticleEffect(at, 5, 0, nullptr, 1))->scale,
              D3DXVECTOR3(0.2f, 0.2f, 0.2f));
}

TEST_F(EngineParticlesTest, StandardEmitterGetsACopyOfTheRecordWithItsKeyedPicture) {
    struct Made {
        int32_t index;
        TParticleParams params;
        uint8_t flags, mode;
    };
    std::vector<Made> made;
    // Replaces the factory for this test and stores the parameters by value, so what was passed
    // can be compared with the caller's record later.
    SceneFactories().ParticleStd = [&](int32_t index, const TParticleParams& p, uint8_t flags, uint8_t mode) {
        made.push_back({index, p, flags, mode});
        return std::make_unique<FakeParticles>(journal, "std", index, 0);
    };
    // Put into the list beforehand, already marked as keyed, so that the name lookup finds it and
    // no picture has to be loaded. The call below spells the name in capitals and must still
    // match.
    auto keyed = std::make_unique<TTexture>("spark.jpg");
    keyed->ColourKeyed = true;
    const int32_t texture = engine.Textures.Append(std::move(keyed));
    engine.ObjectLogging = true;

    TParticleParams params;
    params.Rate = 12;
    params.Texture = 7;
    EXPECT_EQ(engine.CreateParticleStd(params, 0x0B, "SPARK.jpg", 2), 0);
    EXPECT_EQ(engine.CreateParticleStd(params, 0x40, "", 1), 1);
    EXPECT_EQ(LastObjectIndex, 1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].params.Texture, texture) << "the named picture, keyed on black";
    // Only the emitter that named the picture holds a use of it; the second one, made without a
    // name, adds none.
    EXPECT_EQ(engine.Textures[texture]->UseCount, 1);
    EXPECT_FLOAT_EQ(made[0].params.Rate, 12);
    EXPECT_EQ(made[0].flags, 0x0B);
    EXPECT_EQ(made[0].mode, 2);
    EXPECT_EQ(made[1].params.Texture, 7) << "no name keeps the record's texture";
    EXPECT_EQ(params.Texture, 7) << "the caller's record is not changed";
    EXPECT_EQ(engine.LoggedObjects.size(), 2u);
    EXPECT_EQ(engine.LoggedObjects[1].Kind, KIND_PARTICLESYSTEM);
}

} // namespace
} // namespace engine
