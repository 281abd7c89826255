// The cloud, the magic cloud and the fire ball.
#include "particle_fixture.h"
#include "scene/particles/particle_cloud.h"

#include "engine/global_math.h"

#include <cmath>

namespace scene::testing {
namespace {

class CloudTest : public ParticleTest {
protected:
    template <class Kind = TParticleCloud> Kind& MakeCloud(int32_t Count, D3DCOLOR Color = 0xFFFFFFFF) {
        return Place<Kind>(D3DXVECTOR3(0, 0, 0), Count, shape, kSpark, Color, uint8_t(1));
    }
    // Particle I of System standing still at At.
    static TParticle& StandAt(TParticlesystem& System, size_t I, const D3DXVECTOR3& At) {
        TParticle& p = System.Particles[I];
        p.Position = At;
        // Without speed or acceleration the next step leaves the particle where it was put, so its
        // size and colour follow from a known distance.
        p.Velocity = p.Acceleration = {0, 0, 0};
        return p;
    }
    TCloudShape shape{1, 2, 0.5f, 0.25f, 1};
};

TEST_F(CloudTest, ParticlesStartInOneCornerOfTheCentre) {
    shape.CloudSpeed = 2;
    Script({0.5f, 0, 1, 0.5f, 0, 1, 1, 1, 1});
    auto& cloud = Place<TParticleCloud>(D3DXVECTOR3(1, 1, 1), 3, shape, kSpark, 0xFF336699u, uint8_t(2));
    EXPECT_EQ(SpriteOf(cloud).blendMode, 2);
    const TParticle& p = cloud.Particles[0];
    // Draws of 0.5, 0 and 1 become offsets of 0.1, 0 and 0.2. They are added to the centre and not
    // spread around it, hence the one corner.
    EXPECT_TRUE(engine::Vec3Equal(p.Position, {1.1f, 1, 1.2f}));
    EXPECT_TRUE(engine::Vec3Equal(p.Velocity, {0, 0.4f, 2}));
    EXPECT_EQ(p.Width, 0.5f);
    EXPECT_EQ(p.Height, 0.25f);
    // The r here is the random draw, 1, and blue is 0x99 = 0.6: 0.3 + 0.42 = 0.72, and 0.72 x 255
    // = 183.6 rounds to 184 = 0xB8.
    EXPECT_EQ(p.Color, 0xFF3366B8u) << "blue is 0.3r + 0.7 x blue";
}

TEST_F(CloudTest, ParticlesBounceOffTheBoxButNotOffItsBounds) {
    struct Case {
        D3DXVECTOR3 start, velocity, position, newVelocity;
    };
    engine.FrameTime = 0;
    // With no time passing, only the box check can change a particle. The third one already heads
    // back in and is reversed all the same. The last one lies exactly on three bounds and is left
    // alone, so the check is strict.
    for (const Case& c : {Case{{1.1f, 0, 0}, {1, 0, 0}, {1, 0, 0}, {-1, 0, 0}},
                          Case{{0, -2.5f, 0}, {0, -1, 0}, {0, -2, 0}, {0, 1, 0}},
                          Case{{0, 0, -1.5f}, {0, 0, 3}, {0, 0, -1}, {0, 0, -3}},
                          Case{{1, 2, -1}, {1, 1, 1}, {1, 2, -1}, {1, 1, 1}}}) {
        auto& cloud = MakeCloud(1);
        TParticle& p = StandAt(cloud, 0, c.start);
        p.Color = 0xFFFFFFFF;
        p.Velocity = c.velocity;
        cloud.Step();
        EXPECT_TRUE(engine::Vec3Equal(p.Position, c.position))
            << c.start.x << " " << c.start.y << " " << c.start.z;
        EXPECT_TRUE(engine::Vec3Equal(p.Velocity, c.newVelocity)) << c.start.x << " " << c.start.y;
    }
}

TEST_F(CloudTest, ParticlesGrowAndFadeTowardsTheRim) {
    auto& cloud = MakeCloud(3);
    cloud.EndMode = 1;
    StandAt(cloud, 0, {0, 0, 0}).Color = 0xFF204060;
    StandAt(cloud, 1, {1, 0, 0}).Color = 0xFF204060;
    StandAt(cloud, 2, {0.5f, 0, 0}).Color = 0xFF204060;
    cloud.Step();
    const TParticle &centre = cloud.Particles[0], &rim = cloud.Particles[1], &half = cloud.Particles[2];
    // With a radius of 1 the share of the way out is the distance itself. Size runs from 0 to
    // twice the shape's 0.5 by 0.25, and alpha falls from 255 to 0; halfway it is 127.5, rounded
    // to 128.
    EXPECT_EQ(centre.Width, 0);
    EXPECT_EQ(centre.Height, 0);
    EXPECT_EQ(centre.Color, 0xFF204060u);
    EXPECT_EQ(rim.Width, 1);
    EXPECT_EQ(rim.Height, 0.5f);
    EXPECT_EQ(rim.Color, 0x00204060u);
    EXPECT_EQ(half.Color >> 24, 128u);
    // The step that sets alpha to 0 keeps the particle; the next one finds it and removes it.
    cloud.Step();
    EXPECT_EQ(cloud.GetParticleCount(), 2) << "zero alpha ends the particle at the rim";
}

TEST_F(CloudTest, AZeroHalfSizeCountsAsATinyOne) {
    shape.CloudRadius = shape.CloudHeight = 0;
    auto& cloud = MakeCloud(5);
    // Sizes follow the distance as a share of the radius, and a radius of 0 would make that 0 / 0.
    EXPECT_EQ(cloud.CloudRadius, 0.0001f);
    for (int i = 0; i < 3; ++i)
        cloud.Step();
    for (const TParticle& p : cloud.Particles) {
        EXPECT_TRUE(std::isfinite(p.Width));
        EXPECT_LE(std::fabs(p.Position.x), 0.0001f);
    }
}

TEST_F(CloudTest, MagicCloudParticlesSlowDownFlickerAndDieBelowTheSystem) {
    Script({0, 0, 0, 0.5f, 1, 0.5f}); // position, then the fastest rise: speed x height
    auto& cloud = MakeCloud<TParticleMagicCloud>(2, 0xFF8040FF);
    EXPECT_FLOAT_EQ(cloud.Particles[0].Velocity.y, 2);
    EXPECT_FLOAT_EQ(cloud.Particles[0].Acceleration.y, -0.4f);
    cloud.EndMode = 1;
    StandAt(cloud, 0, {0, 0.5f, 0}).Color = 0xFFFFFFFF;
    StandAt(cloud, 1, {0, -0.5f, 0}).Color = 0xFFFFFFFF;
    Script({1, 0, 0.5f});
    cloud.Step();
    ASSERT_EQ(cloud.GetParticleCount(), 1);
    // Each channel of the system's colour is scaled by 0.2 + 0.8 x draw: 1, 0 and 0.5 give 1, 0.2
    // and 0.6. The particle's own white is overwritten.
    EXPECT_EQ(cloud.Particles[0].Color, PackColor(1, 128 / 255.0f, 0.2f * 64 / 255, 0.6f));
}

TEST_F(CloudTest, TheFireBallBurnsByDistanceOrTurnsToSmoke) {
    struct Case {
        float distance, age, life, branch, value;
        D3DCOLOR color;
    };
    engine.FrameTime = 0;
    // Smoke darkens by age as a share of the life, with -1 counting as a life of 1: 0.25 of 1 and
    // 1 of 4 give the same grey. Age 2 is past the end and stays at black.
    for (const Case& c :
         {Case{0.2f, 0, -1, 0.5f, 0.5f, 0xFFE3E300}, Case{0.4f, 0, -1, 0.9f, 0.99f, 0xFFFC0000},
          Case{0.6f, 0, -1, 0.5f, 0.5f, 0xFF191900}, Case{0.2f, 0.25f, -1, 0.25f, 0, 0xFF4B4B4B},
          Case{0.2f, 2, -1, 0.25f, 0, 0xFF000000}, Case{0.2f, 1, 4, 0.25f, 0, 0xFF4B4B4B}}) {
        shape.CloudHeight = 1;
        auto& ball = MakeCloud<TParticleFireBall>(1, 0xFFFFFF50);
        ball.LifeLimit = c.life;
        TParticle& p = StandAt(ball, 0, {c.distance, 0, 0});
        p.Age = c.age;
        p.Color = 0xFFFFFFFF;
        Script({c.branch, c.value});
        ball.Step();
        EXPECT_EQ(p.Color, c.color) << c.distance << " " << c.branch << " " << c.age;
        EXPECT_FLOAT_EQ(p.Width, 0.5f * c.distance);
        const bool smoke = c.branch < 0.5f;
        EXPECT_TRUE(engine::Vec3Equal(p.Velocity, smoke ? D3DXVECTOR3(0, 0.5f, 0) : D3DXVECTOR3(0, 0, 0)));
    }
}

TEST_F(CloudTest, FireBallParticlesWanderAtRandom) {
    // Nine numbers are used up before the velocity is drawn. Then 1, 0 and 0.5 give 1, -1 and 0 at
    // speed 2, and the last three give the acceleration.
    Script({0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0.5f, 0, 1, 0.5f});
    shape.CloudSpeed = 2;
    auto& ball = MakeCloud<TParticleFireBall>(1);
    const TParticle& p = ball.Particles[0];
    EXPECT_TRUE(engine::Vec3Equal(p.Velocity, {1, -1, 0}));
    EXPECT_TRUE(engine::Vec3Equal(p.Acceleration, {-0.5f, 0.5f, 0}));
    EXPECT_EQ(p.Width, 0.5f);
}

} // namespace
} // namespace scene::testing
