// The laser and plasma cannons.
#include "particle_fixture.h"
#include "scene/particles/particle_canon.h"

#include "engine/global_math.h"

namespace scene::testing {
namespace {

// A cannon that counts its sounds.
template <class Canon> struct Counting : Canon {
    using Canon::Canon;
    // A shot fired by the base constructor does not reach these overrides, since the derived part
    // does not exist yet. The tests therefore find one shot on its way while shots is still 0.
    void PlayImpactSound() override { ++impacts; }
    void PlayShotSound() override { ++shots; }
    int impacts = 0, shots = 0;
};

class CanonTest : public ParticleTest {
protected:
    // The direction has length 2, yet the speeds expected below are 20 and 4 themselves, not their
    // doubles.
    template <class Canon = TParticleLaserCanon> Counting<Canon>& Make(const engine::TBoundBox& Box) {
        return Place<Counting<Canon>>(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 2, 0), D3DXVECTOR2(0.4f, 0.2f),
                                      kSpark, Box, 0xA0FFFFFFu);
    }
    // Shots fly up the y axis from the origin, so they pass this box by and count as misses.
    const engine::TBoundBox far{{100, 100, 100}, {101, 101, 101}};
};

TEST_F(CanonTest, LaserAndPlasmaShotsLeaveAtTheirSpeeds) {
    struct Case {
        TParticleLaserCanon* canon;
        float speed, acceleration, interval;
    };
    // Both cannons fit the laser's pointer type because the plasma cannon derives from it. The
    // intervals are in milliseconds.
    for (const Case& c :
         {Case{&Make(far), 20, 40, 200}, Case{&Make<TParticlePlasmaCanon>(far), 4, 20, 1000}}) {
        ASSERT_EQ(c.canon->GetParticleCount(), 1) << "one shot on its way";
        const TParticle& shot = c.canon->Particles[0];
        EXPECT_TRUE(engine::Vec3Equal(shot.Velocity, {0, c.speed, 0}));
        EXPECT_TRUE(engine::Vec3Equal(shot.Acceleration, {0, c.acceleration, 0}));
        EXPECT_EQ(shot.Width, 0.4f);
        EXPECT_EQ(shot.Height, 0.2f);
        EXPECT_EQ(shot.Color, 0xA0FFFFFFu);
        EXPECT_EQ(shot.Texture, kSpark);
        EXPECT_EQ(c.canon->ShotInterval, c.interval);
        EXPECT_EQ(c.canon->ShotTimer, 0);
        EXPECT_EQ(c.canon->EndMode, 0);
    }
}

TEST_F(CanonTest, ATimerEqualToTheIntervalWaitsOneMoreStep) {
    auto& canon = Make(far);
    // 0.0625 s is 62.5 ms and exact in binary, so 137.5 + 62.5 gives exactly 200. The comparison
    // is strict: 200 waits, and the next step's 262.5 fires.
    engine.FrameTime = 0.0625f;
    canon.ShotTimer = 137.5;
    canon.Step();
    EXPECT_EQ(canon.GetParticleCount(), 1);
    EXPECT_EQ(canon.ShotTimer, 200);
    canon.Step();
    EXPECT_EQ(canon.GetParticleCount(), 2);
    // The timer restarts at 0; the 62.5 ms beyond the interval are not carried over.
    EXPECT_EQ(canon.ShotTimer, 0);
    EXPECT_EQ(canon.shots, 1);
    // The new shot is still at the cannon, so a step moves the old shots before it fires.
    EXPECT_TRUE(engine::Vec3Equal(canon.Particles[1].Position, {0, 0, 0}));
}

TEST_F(CanonTest, AHitPlaysTheImpactAndEndsTheShotByEndMode) {
    const engine::TBoundBox box{{-1, 1, -1}, {1, 2, 1}};
    auto& restarting = Make(box);
    restarting.Step(); // 20 units a second for 0.05 s: at y = 1, on the box
    EXPECT_EQ(restarting.impacts, 1);
    ASSERT_EQ(restarting.GetParticleCount(), 1);
    EXPECT_TRUE(engine::Vec3Equal(restarting.Particles[0].Position, {0, 0, 0})) << "back at the cannon";
    // An acceleration of 40 over 0.05 s would have made this 22, so the shot was set up anew and
    // not just moved back.
    EXPECT_EQ(restarting.Particles[0].Velocity.y, 20);

    auto& ending = Make(box);
    ending.EndMode = 1;
    ending.Step();
    EXPECT_EQ(ending.impacts, 1);
    EXPECT_EQ(ending.GetParticleCount(), 0);
    EXPECT_FALSE(ending.Expired) << "a cannon fires on until removed";
}

TEST_F(CanonTest, ShotsThatMissPileUpOnePerInterval) {
    auto& canon = Make<TParticlePlasmaCanon>(far);
    engine.FrameTime = 0.5f;
    std::vector<int32_t> counts;
    for (int i = 0; i < 6; ++i) {
        canon.Step();
        counts.push_back(canon.GetParticleCount());
    }
    // At 500 ms a step the timer reads 500, 1000, 1500: the third step is the first above 1000,
    // fires and resets, so a shot leaves at every third step.
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(canon.impacts, 0);
    EXPECT_EQ(canon.shots, 2);
}

TEST_F(CanonTest, ShotsDrawAtFullSizeInTheirColour) {
    auto& canon = Make(far);
    canon.Step();
    const std::vector<SpriteDraw> drawn = Drawn(canon);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(engine::Vec3Equal(drawn[0].scale, {0.4f, 0.2f, 1}));
    EXPECT_TRUE(engine::Vec3Equal(drawn[0].position, canon.Particles[0].Position));
    EXPECT_EQ(drawn[0].color, 0xA0FFFFFFu);
    EXPECT_EQ(drawn[0].texture, kSpark);
}

} // namespace
} // namespace scene::testing
