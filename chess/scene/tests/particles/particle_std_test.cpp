// The parameterised emitter: emission, sanitising, ageing, fades, homing and the emitter's offset.
#include "particle_fixture.h"
#include "scene/particles/particle_std.h"

#include "engine/global_math.h"

#include <cmath>
#include <limits>

namespace scene::testing {
namespace {

// Tests a particle emitter that is driven by a parameter record. Each test fills the record, has
// the engine create a system from it, then either runs whole updates and compares particle counts,
// or adds a particle by hand and follows it through single steps. An update ages the existing
// particles before it emits new ones, which explains many of the expected counts. Frame times such
// as 0.25 and 1/64 are exact in binary, so limits are met exactly where a test depends on it.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

class ParticleStdTest : public ParticleTest {
protected:
    // The defaults emit 10 particles a second, which at the fixture's frame time of 0.05 is half a
    // particle a step. Tests change params first and call Make afterwards.
    ParticleStdTest() {
        params.Texture = kSpark;
        params.Rate = 10;
        params.Life = 10;
        params.StartWidth = params.StartHeight = 1;
        params.StartColor = {1, 1, 1, 1};
    }
    TParticleStd& Make(uint8_t Flags = 0) {
        return System<TParticleStd>(engine.CreateParticleStd(params, Flags, "", 1));
    }
    // Steps the system Frames times; the particle count after each.
    static std::vector<int32_t> Counts(TParticleStd& System, int Frames) {
        std::vector<int32_t> counts;
        for (int i = 0; i < Frames; ++i) {
            System.Update();
            counts.push_back(System.GetParticleCount());
        }
        return counts;
    }
    engine::TParticleParams params;
};

TEST_F(ParticleStdTest, CreationTakesTheRecordAndStartsEmpty) {
    params.Position = {1, 2, 3};
    TParticleStd& system = Make(PARTICLES_SIZE_FADE);
    EXPECT_EQ(system.GetParticleCount(), 0);
    EXPECT_TRUE(engine::Vec3Equal(system.Position, {1, 2, 3}));
    EXPECT_EQ(system.Flags, PARTICLES_SIZE_FADE);
    EXPECT_EQ(system.EndMode, 1);
    // The particle life from the record becomes the system's LifeLimit.
    EXPECT_EQ(system.LifeLimit, 10);
    EXPECT_EQ(SpriteOf(system).blendMode, 1);
    EXPECT_EQ(system.TextureIndex, kSpark);
}

TEST_F(ParticleStdTest, TheAccumulatorKeepsWhatTruncationLeaves) {
    TParticleStd& system = Make();
    // Every step adds 10 * 0.05 = 0.5. The second step reaches 1 and emits one particle, the third
    // holds 0.5 again, and so on.
    EXPECT_EQ(Counts(system, 6), (std::vector<int32_t>{0, 1, 1, 2, 2, 3}));
}

TEST_F(ParticleStdTest, ParticlesDueWhileFullAreDropped) {
    params.Rate = 100;
    params.MaxParticles = 2;
    TParticleStd& system = Make();
    EXPECT_EQ(Counts(system, 1), (std::vector<int32_t>{2}));
    EXPECT_NEAR(system.EmitAccumulator, 0, 1e-6) << "five were due, two came";
    // Making room shows whether a debt was kept. The next step is due 100 * 0.01 = 1 particle; had
    // the three dropped ones been carried over, the count would be 2.
    system.Particles.clear();
    engine.FrameTime = 0.01f;
    EXPECT_EQ(Counts(system, 1), (std::vector<int32_t>{1})) << "nothing is owed from the full step";
}

TEST_F(ParticleStdTest, WithoutALimitTheArrayStopsAtTheMostASystemHolds) {
    // The largest rate that is still accepted. It asks for 250000 particles in one step of 0.25 s,
    // so the cap decides the count.
    params.Rate = 1e6f;
    TParticleStd& system = Make();
    engine.FrameTime = 0.25f;
    EXPECT_EQ(Counts(system, 1), (std::vector<int32_t>{kMostParticles}));
}

TEST_F(ParticleStdTest, RateZeroEmitsNothing) {
    // Zero is a valid rate and is not replaced by 1 as the out-of-range ones are.
    params.Rate = 0;
    TParticleStd& system = Make();
    EXPECT_EQ(Counts(system, 4), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(system.EmitAccumulator, 0);
}

TEST_F(ParticleStdTest, AnOutOfRangeRateEmitsOneParticleASecond) {
    engine.FrameTime = 0.25f;
    // NaN is in the list because it fails ordinary comparisons, so a plain test for too large or
    // too small would let it through. At the replacement rate of 1 the fourth step of 0.25 s
    // brings the first particle.
    for (float rate : {5e6f, -5e6f, kNaN, kInfinity}) {
        params.Rate = rate;
        TParticleStd& system = Make();
        EXPECT_EQ(system.Params.Rate, 1) << rate;
        EXPECT_EQ(Counts(system, 4), (std::vector<int32_t>{0, 0, 0, 1})) << rate;
    }
}

TEST_F(ParticleStdTest, OutOfRangeValuesAreReplaced) {
    params.Spread = kNaN;
    params.MinVelocity = {2e6f, 0, 0};
    params.MaxVelocity = {0, kInfinity, 0};
    params.Acceleration = {kNaN, 0, 0};
    params.Spin = -1.5e6f;
    params.Duration = kInfinity;
    params.EmitterId = 1200001; // a particle system's handle
    params.TargetId = -2000000;
    // Each component is within 1,000,000, but the length is about 1,414,000. A vector is judged by
    // its length and replaced as a whole.
    params.EmitterOffset = {1e6f, 1e6f, 0};
    params.TargetOffset = {0, 0, kNaN};
    params.Life = 1e7f; // taken as it comes
    const engine::TParticleParams p = SanitizedParams(params);
    // The replacement depends on the field: Spread and Duration become 1, while Spin and the
    // vectors become 0.
    EXPECT_EQ(p.Spread, 1);
    EXPECT_TRUE(engine::Vec3Equal(p.MinVelocity, {0, 0, 0}));
    EXPECT_TRUE(engine::Vec3Equal(p.MaxVelocity, {0, 0, 0}));
    EXPECT_TRUE(engine::Vec3Equal(p.Acceleration, {0, 0, 0}));
    EXPECT_EQ(p.Spin, 0);
    EXPECT_EQ(p.Duration, 1);
    EXPECT_EQ(p.EmitterId, 1200001) << "ids are handles, not measures";
    EXPECT_EQ(p.TargetId, -2000000);
    EXPECT_TRUE(engine::Vec3Equal(p.EmitterOffset, {0, 0, 0}));
    EXPECT_TRUE(engine::Vec3Equal(p.TargetOffset, {0, 0, 0}));
    EXPECT_EQ(p.Life, 1e7f);

    // Starts from a fresh record, so none of the bad values above, nor the fixture's defaults,
    // reach the edge case.
    params = {};
    params.Spread = 1e6f;
    params.Duration = -1e6f;
    const engine::TParticleParams edge = SanitizedParams(params);
    EXPECT_EQ(edge.Spread, 1e6f) << "a magnitude of 1,000,000 is in range";
    EXPECT_EQ(edge.Duration, -1e6f);
}

TEST_F(ParticleStdTest, EmissionStopsAfterTheDurationAndTheDrainedSystemEnds) {
    engine.FrameTime = 0.25f;
    params.Rate = 4;
    params.Duration = 2;
    params.Life = 0.5f;
    TParticleStd& system = Make();
    std::vector<int32_t> counts = Counts(system, 7);
    // One particle comes each step. It reaches age 0.5 two steps later, which is still alive, and
    // goes in the third, so from the fourth step one leaves as one arrives.
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2, 3, 3, 3, 3, 3}));
    // The eighth step brings Total to 2, and emission has already stopped at exactly that time.
    // The three remaining particles then leave one a step.
    EXPECT_EQ(Counts(system, 2), (std::vector<int32_t>{2, 1})) << "nothing more once Total reached 2";
    EXPECT_FALSE(system.Expired);
    EXPECT_EQ(Counts(system, 1), (std::vector<int32_t>{0}));
    // The system expires in the same update that removes its last particle, without a further one.
    EXPECT_TRUE(system.Expired);
}

TEST_F(ParticleStdTest, ALifeOfZeroOrLessEndsEveryParticleInItsFirstStep) {
    // A negative life ends particles here, unlike a negative LifeLimit in the base system, which
    // switches ageing off.
    for (float life : {0.0f, -1.0f}) {
        params.Life = life;
        params.EndWidth = 5;
        TParticleStd& system = Make(PARTICLES_SIZE_FADE | PARTICLES_COLOR_FADE);
        // A particle comes on every second step and is gone on the next, since it is first aged in
        // the step after it was emitted. An empty system does not expire while it is still
        // emitting.
        EXPECT_EQ(Counts(system, 4), (std::vector<int32_t>{0, 1, 0, 1})) << life;
    }
    params.Life = 0;
    TParticleStd& system = Make(PARTICLES_SIZE_FADE | PARTICLES_COLOR_FADE);
    system.InitParticle(system.AddParticle());
    // A step without time keeps the age at 0, the one way to see a particle of life 0 survive a
    // step and pass through the fade code.
    engine.FrameTime = 0;
    system.Step();
    ASSERT_EQ(system.GetParticleCount(), 1) << "an age of 0 is not above a life of 0";
    EXPECT_EQ(system.Particles[0].Width, 1) << "no fade without a life to spread it over";
    EXPECT_EQ(system.Particles[0].Color, 0xFFFFFFFFu);
}

TEST_F(ParticleStdTest, FadesRunOverTheParticlesLife) {
    engine.FrameTime = 0.25f;
    params.Life = 1;
    params.StartColor = {1, 0, 0, 0};
    params.EndColor = {0, 0, 1, 1};
    params.EndWidth = 3;
    params.EndHeight = 5;
    TParticleStd& fading = Make(PARTICLES_SIZE_FADE | PARTICLES_COLOR_FADE);
    EXPECT_EQ(fading.Params.StartColor.a, 0) << "a fade-in from invisible stays";
    fading.InitParticle(fading.AddParticle());
    EXPECT_EQ(fading.Particles[0].Color, 0x00FF0000u);
    fading.Step();
    fading.Step();
    // Two steps of 0.25 are half the life, so each value is midway: width 1 to 3 gives 2, height 1
    // to 5 gives 3, and alpha, red and blue become 0x80.
    EXPECT_EQ(fading.Particles[0].Width, 2);
    EXPECT_EQ(fading.Particles[0].Height, 3);
    EXPECT_EQ(fading.Particles[0].Color, 0x80800080u);

    TParticleStd& plain = Make();
    // The same record gives a different start alpha here, because the change depends on the colour
    // fade flag.
    EXPECT_EQ(plain.Params.StartColor.a, 1) << "without a fade an invisible start is drawn opaque";
    plain.InitParticle(plain.AddParticle());
    plain.Step();
    EXPECT_EQ(plain.Particles[0].Color, 0xFFFF0000u);
    EXPECT_EQ(plain.Particles[0].Width, 1);
}

TEST_F(ParticleStdTest, ParticlesStartInTheSpreadWithRandomVelocityAndSpin) {
    params.Position = {1, 0, 1};
    params.Spread = 2;
    params.MinVelocity = {-1, 0, 2};
    params.MaxVelocity = {1, 4, 2};
    params.Spin = 3;
    params.Acceleration = {0, -1, 0};
    TParticleStd& system = Make();
    // The numbers are used in the order x and z of the spread, then x, y and z of the velocity.
    // With a spread of 2 about 1, 0 gives x = -1 and 1 gives z = 3; 0.25 between 0 and 4 gives a y
    // velocity of 1.
    Script({0, 1, 0.5f, 0.25f, 0.75f});
    system.InitParticle(system.AddParticle());
    const TParticle& p = system.Particles[0];
    EXPECT_TRUE(engine::Vec3Equal(p.Position, {-1, 0, 3}));
    EXPECT_TRUE(engine::Vec3Equal(p.Velocity, {0, 1, 2}));
    EXPECT_TRUE(engine::Vec3Equal(p.Acceleration, {0, -1, 0}));
    EXPECT_EQ(p.Spin, 3);
    system.Step();
    // Spin is a turn per second: 3 * 0.05 = 0.15.
    EXPECT_FLOAT_EQ(system.Particles[0].Roll, 0.15f);
}

TEST_F(ParticleStdTest, TheEmitterOffsetTurnsWithTheEmitterButTheSpreadDoesNot) {
    const int32_t emitterSlot = engine.CreateParticleStd(params, 0, "", 1);
    TParticleStd& emitter = System<TParticleStd>(emitterSlot);
    emitter.Position = {5, 0, 0};
    emitter.Rotation = {0, float(M_PI / 2), 0}; // a quarter turn about y
    // Systems refer to each other by Info.Id, not by slot number.
    params.EmitterId = emitter.Info.Id;
    params.EmitterOffset = {1, 0, 0};
    params.Spread = 1;
    TParticleStd& system = Make();
    Script({1, 0.5f});
    system.InitParticle(system.AddParticle());
    // The offset (1, 0, 0) turns into (0, 0, -1), and the spread then adds 1 to x unturned: 5 + 1
    // = 6. Had the spread been turned as well, the result would be (5, 0, -2).
    EXPECT_TRUE(engine::Vec3Equal(system.Particles[0].Position, {6, 0, -1}));
}

TEST_F(ParticleStdTest, AHomingParticleMeetsItsTargetAtTheEndOfItsLife) {
    const int32_t targetSlot = engine.CreateParticleStd(params, 0, "", 1);
    TParticleStd& target = System<TParticleStd>(targetSlot);
    target.Position = {4, 0, 0};
    // Set by hand, since nothing draws the target in this test and its box would not surround it.
    target.WorldBox = {{3.9f, -0.1f, -0.1f}, {4.1f, 0.1f, 0.1f}};
    params.TargetId = target.Info.Id;
    // No emission, so the particle added by hand is the only one and its removal can be seen in
    // the count.
    params.Rate = 0;
    params.MinVelocity = params.MaxVelocity = {0, 2, 0};
    params.Life = 1;
    TParticleStd& system = Make(PARTICLES_HOME);
    system.SetMoveNotify(engine::NOTIFY_TARGET_REACHED);
    std::vector<float> callsAt;
    system.OnMove = [&](uint8_t Code, int32_t Index, void*) {
        EXPECT_EQ(Code, engine::MOVE_TARGET_REACHED);
        EXPECT_EQ(Index, system.Info.Index);
        callsAt.push_back(system.Particles[0].Age);
        return true;
    };
    // Sixty-four steps add up to exactly 1, which the loop's end and the check for an age of 1
    // both rely on.
    engine.FrameTime = 1.0f / 64;
    system.InitParticle(system.AddParticle());
    bool inBoxBefore = false;
    while (system.Particles[0].Age < 1) {
        inBoxBefore = engine::PointInBox(system.Particles[0].Position, target.WorldBox);
        system.Step();
        // Must be asserted, as the loop condition and the next lines read Particles[0].
        ASSERT_EQ(system.GetParticleCount(), 1);
        if (!inBoxBefore && engine::PointInBox(system.Particles[0].Position, target.WorldBox)) {
            EXPECT_EQ(callsAt.size(), 1u) << "the call comes in the step the box is entered";
        }
    }
    EXPECT_EQ(system.Particles[0].Age, 1);
    EXPECT_NEAR(engine::Vec3Length(system.Particles[0].Position - D3DXVECTOR3(4, 0, 0)), 0, 0.01f);
    // The handler returns true, so the call may repeat while the particle stays in the box. The
    // total is therefore not fixed, just not zero.
    EXPECT_FALSE(callsAt.empty());
    EXPECT_TRUE(std::isfinite(system.Particles[0].Acceleration.x)) << "no time left keeps the acceleration";
    // An age of 1 was not above the life of 1; this step passes it and takes the particle out.
    system.Step();
    EXPECT_EQ(system.GetParticleCount(), 0);
}

} // namespace
} // namespace scene::testing
