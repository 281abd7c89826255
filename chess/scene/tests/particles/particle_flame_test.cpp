// The fire, the beam and the magic sparks.
#include "particle_fixture.h"
#include "scene/particles/particle_beam.h"
#include "scene/particles/particle_fire.h"
#include "scene/particles/particle_magic.h"

#include "engine/frustum.h"
#include "engine/global_math.h"

#include <cmath>

namespace scene::testing {
namespace {

using FireTest = ParticleTest;

TEST_F(FireTest, AspectFactorsNotAboveZeroGiveSquares) {
    auto& fire = Place<TParticleFire>(D3DXVECTOR3(1, 0, 2), 5, 0.25f, 1.0f, D3DXVECTOR2(0, -1), 0xA0FFFF00u,
                                      kFlame, -1);
    // Twice the radius of 0.25; a factor of 0 or less counts as 1.
    EXPECT_EQ(fire.ParticleWidth, 0.5f);
    EXPECT_EQ(fire.ParticleHeight, 0.5f);
    EXPECT_EQ(SpriteOf(fire).color, 0xA0FFFF00u) << "one colour for every flame sprite";
    const std::vector<SpriteDraw> drawn = Drawn(fire);
    ASSERT_EQ(drawn.size(), 5u);
    for (const SpriteDraw& d : drawn) {
        EXPECT_TRUE(engine::Vec3Equal(d.scale, {0.5f, 0.5f, 1}));
        EXPECT_EQ(d.position.y, 0) << "particles sit relative to the fire's foot";
        EXPECT_EQ(d.texture, kFlame);
    }
    auto& tall =
        Place<TParticleFire>(D3DXVECTOR3(0, 0, 0), 1, 0.25f, 1.0f, D3DXVECTOR2(1, 3), 0u, kFlame, -1);
    EXPECT_EQ(tall.ParticleHeight, 1.5f);
}

TEST_F(FireTest, TheGlowStandsAtTheFootOfTheFireInEveryFrame) {
    auto& fire = Place<TParticleFire>(D3DXVECTOR3(3, 1, 0), 30, 0.2f, 0.6f, D3DXVECTOR2(1, 1), 0xFFFFFF00u,
                                      kFlame, kGlow);
    for (int frame = 0; frame < 3; ++frame) {
        // The last particle is the glow. A flame particle this far up would burn out, while the
        // glow is put back by the step.
        fire.Particles[29].Position = {0.1f, 5, 0}; // far above the flame
        // With the script empty, every draw of the step returns the fallback, so the glow's number
        // is known without counting the flames' draws. Its size is 0.8 + 0.2 x draw: 0.99 gives
        // 0.998.
        random.fallback = frame == 0 ? 0.0f : 0.99f;
        fire.Step();
        random.fallback = 0.5f;
        ASSERT_EQ(fire.GetParticleCount(), 30);
        const TParticle& glow = fire.Particles[29];
        EXPECT_TRUE(engine::Vec3Equal(glow.Position, {0, 0, 0}));
        EXPECT_NEAR(glow.Width, frame == 0 ? 0.8f : 0.998f, 1e-5f);
        EXPECT_EQ(glow.Width, glow.Height);
        const std::vector<SpriteDraw> drawn = Drawn(fire);
        ASSERT_EQ(drawn.size(), 30u);
        EXPECT_TRUE(engine::Vec3Equal(drawn[29].position, {3, 1, 0}));
        EXPECT_EQ(drawn[29].texture, kGlow);
        EXPECT_EQ(drawn[28].texture, kFlame);
    }
}

TEST_F(FireTest, FlameParticlesNarrowAndBurnOutByHeight) {
    auto& fire = Place<TParticleFire>(D3DXVECTOR3(0, 0, 0), 6, 0.5f, 1.0f, D3DXVECTOR2(1, 1), 0u, kFlame, -1);
    fire.EndMode = 1;
    // Slot 1 at 0.6 is above half the flame and goes; slot 5 at 1.2 is above the whole flame and
    // goes. The rest close up in order, leaving 0.3, 0.3, 0.3 and 0.8.
    const float heights[] = {0.3f, 0.6f, 0.3f, 0.3f, 0.8f, 1.2f};
    for (size_t i = 0; i < 6; ++i) {
        TParticle& p = fire.Particles[i];
        p.Position = {0.3f, heights[i], 0.4f};
        p.Velocity = p.Acceleration = {0, 0, 0};
    }
    fire.Step();
    // The first half of the array ends above half the flame, the rest above the flame; the
    // half is taken of the length when each particle is reached.
    ASSERT_EQ(fire.GetParticleCount(), 4);
    const TParticle& low = fire.Particles[0];
    EXPECT_FLOAT_EQ(low.StartDistance, 0.5f);
    // 0.7 x 0.8 = 0.56 of the full width of 1, while the height stays full.
    EXPECT_FLOAT_EQ(low.Width, (1 - 0.3f) * (1 - 0.2f * 0.5f / 0.5f));
    EXPECT_EQ(low.Height, 1);
    const TParticle& high = fire.Particles[3];
    EXPECT_FLOAT_EQ(high.Position.y, 0.8f);
    EXPECT_FLOAT_EQ(high.Width, 1 - 0.3f * 0.8f);
    EXPECT_FLOAT_EQ(high.Height, 2 * (1 - 0.3f * 0.8f));

    // A height of 2 is above both limits, so the next step empties the array. Expired is set by a
    // step that finds the array already empty, which is the one after.
    for (TParticle& p : fire.Particles)
        p.Position.y = 2;
    fire.Step();
    EXPECT_EQ(fire.GetParticleCount(), 0);
    EXPECT_FALSE(fire.Expired) << "it ends one step after its last particle";
    fire.Step();
    EXPECT_TRUE(fire.Expired);
}

TEST_F(FireTest, ANegativeHeightIsLiftedToTheFoot) {
    auto& fire = Place<TParticleFire>(D3DXVECTOR3(0, 0, 0), 1, 0.5f, 0.0f, D3DXVECTOR2(1, 1), 0u, kFlame, -1);
    fire.Particles[0].Position = {0, -1, 0};
    fire.Particles[0].Velocity = fire.Particles[0].Acceleration = {0, 0, 0};
    fire.Step();
    ASSERT_EQ(fire.GetParticleCount(), 1);
    EXPECT_EQ(fire.Particles[0].Position.y, 0);
    // A share of a height of 0 cannot be computed, so it is taken as 1, which gives 1 - 0.3 x 1 =
    // 0.7.
    EXPECT_FLOAT_EQ(fire.Particles[0].Width, 0.7f) << "a flame without height shapes as at its top";
}

// The reflection's pass sees the scene through the mirror's frustum, which leaves most
// flames out; their sprites are placed but not drawn.
TEST_F(FireTest, SpritesOutsideTheViewAreNotDrawnButStayInTheBox) {
    // The fixture switches culling off with flag 2; unless it is cleared, both fires would be
    // drawn.
    engine.RenderFlags = 0;
    // The view is the identity, so the camera stands at the origin: z = 10 lies within the range
    // of 1 to 100, and z = -10 is behind it.
    engine::D3DXMATRIX view, projection;
    d3d::D3DXMatrixIdentity(&view);
    d3d::D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f); // looking along +z
    engine::ExtractFrustumPlanes(view, projection, engine.FrustumPlanes);
    auto& seen =
        Place<TParticleFire>(D3DXVECTOR3(0, 0, 10), 4, 0.5f, 1.0f, D3DXVECTOR2(1, 1), 0u, kFlame, -1);
    auto& behind =
        Place<TParticleFire>(D3DXVECTOR3(0, 0, -10), 4, 0.5f, 1.0f, D3DXVECTOR2(1, 1), 0u, kFlame, -1);
    EXPECT_EQ(Drawn(seen).size(), 4u);
    EXPECT_TRUE(Drawn(behind).empty());
    // The render above drew nothing, yet the box holds the places of the sprites. It stays around
    // z = -10 and does not reach to the origin.
    EXPECT_TRUE(engine::PointInBox(D3DXVECTOR3(0, 0, -10), behind.WorldBox));
    EXPECT_LT(behind.WorldBox.Max.z, 0);
}

using BeamTest = ParticleTest;

TEST_F(BeamTest, ParticleCountFollowsTheSizeUpToFifty) {
    struct Case {
        float width, length;
        int32_t count;
    };
    // The counts fit 20 + width + length: 20 + 2 + 10 = 32, and 22.5 gives 22. Sums above 50 stop
    // there, -79.5 or less would be negative and becomes 0, and a width that is not a number ends
    // at 50.
    for (const Case c : {Case{0.5f, 50, 50}, Case{2, 10, 32}, Case{0.5f, 0, 20}, Case{1.5f, 1, 22},
                         Case{-100, 0, 0}, Case{std::nanf(""), 1, 50}}) {
        EXPECT_EQ(BeamParticleCount(c.width, c.length), c.count) << c.width << " x " << c.length;
    }
    EXPECT_EQ(Place<TParticleBeam>(D3DXVECTOR3(0, 0, 0), 2.0f, 10.0f, kSpark, 0xFF0000FFu).GetParticleCount(),
              32);
}

TEST_F(BeamTest, TheColumnStartsFilledAndFadesToTheTop) {
    Script({0, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    auto& beam = Place<TParticleBeam>(D3DXVECTOR3(0, 0, 0), 1.0f, 10.0f, kSpark, 0x80FF8000u);
    EXPECT_FALSE(beam.RandomColor);
    EXPECT_FLOAT_EQ(beam.Material.Diffuse.r, 1);
    EXPECT_FLOAT_EQ(beam.Material.Diffuse.g, 128 / 255.0f);
    const TParticle& first = beam.Particles[0];
    EXPECT_EQ(first.Width, 0.5f);
    EXPECT_EQ(first.Height, 5);
    EXPECT_EQ(first.Position.y, -2.5f + 5) << "lifted into the column";
    EXPECT_EQ(first.Age, 0);
    // The colour is scaled by 1 - y / length before the lift: at y = -2.5 that is 1.25, so green
    // 128 becomes 160 = 0xA0 and red stays at 255. Alpha is not scaled.
    EXPECT_EQ(first.Color, 0x80FFA000u) << "set up at the foot, brighter than 1 is clamped";

    TParticle& p = beam.Particles[1];
    p.Velocity = p.Acceleration = {0, 0, 0};
    p.Position.y = 7.5f;
    beam.EndMode = 1;
    beam.Step();
    EXPECT_EQ(p.Color, 0x80400000u | (0x20u << 8)) << "a quarter of the way from the top";
    beam.Particles[1].Position.y = 10;
    beam.Step();
    EXPECT_EQ(beam.Particles[1].Color, 0u) << "colour 0 at the top";
    // The count is read while the particle with colour 0 is still in the array; the next step
    // removes it.
    const int32_t count = beam.GetParticleCount();
    beam.Step();
    EXPECT_EQ(beam.GetParticleCount(), count - 1) << "dead by its zero alpha";
}

TEST_F(BeamTest, ColourZeroMeansRandomGreysAndNoPictureDrawsUntextured) {
    auto& beam = Place<TParticleBeam>(D3DXVECTOR3(1, 2, 3), 1.0f, 10.0f, -1, 0u);
    EXPECT_TRUE(beam.RandomColor);
    EXPECT_EQ(ColorValueToARGB(beam.BaseColor), 0xFFF0F0F0u);
    TParticle& p = beam.Particles[0];
    p.Velocity = p.Acceleration = {0, 0, 0};
    p.Position.y = 5;
    Script({0.2f, 0.4f, 0.6f});
    beam.Step();
    // There are three draws, one for each channel, halved because y = 5 is half the length.
    EXPECT_EQ(p.Color, PackColor(1, 0.1f, 0.2f, 0.3f));
    const std::vector<SpriteDraw> drawn = Drawn(beam);
    EXPECT_EQ(drawn.size(), 31u);
    EXPECT_FALSE(beam.Expired);
    EXPECT_EQ(drawn[0].texture, -1);
    EXPECT_TRUE(engine::Vec3Equal(drawn[0].position, D3DXVECTOR3(1, 2, 3) + p.Position));
    // The sprite gets half the particle's size here, where the fire passes the whole.
    EXPECT_TRUE(engine::Vec3Equal(drawn[0].scale, {p.Width / 2, p.Height / 2, 1}));
}

using MagicTest = ParticleTest;

TEST_F(MagicTest, SparksStandInTheirBoxAndFlicker) {
    Script({0, 1, 0.5f, 0.5f}); // x, y, z, colour of the first spark
    auto& magic = Place<TParticleMagic>(D3DXVECTOR3(1, 1, 1), 10, 0.4f, 0.6f, kSpark);
    const TParticle& p = magic.Particles[0];
    // Spark positions are in the world, not relative to the system. A draw of 0 puts x at 1 - 0.2,
    // half the width to one side, and a draw of 1 puts y at 1 + 0.6, the top of the box.
    EXPECT_TRUE(engine::Vec3Equal(p.Position, {0.8f, 1.6f, 1}));
    EXPECT_FLOAT_EQ(p.Width, 0.2f);
    EXPECT_EQ(p.Color, 0xFFFF0000u) << "near(4 x 0.5) = 2, red";
    struct Case {
        float r;
        D3DCOLOR color;
    };
    // The draw times 4 is rounded to the nearest whole number, ties to the even one: 0.5 becomes
    // 0, blue, and 2.5 becomes 2, red. 0.52 gives 1 and 3.6 gives 4, both magenta.
    for (const Case c : {Case{0.1f, 0xFF0000FF}, Case{0.125f, 0xFF0000FF}, Case{0.13f, 0xFFFF00FF},
                         Case{0.625f, 0xFFFF0000}, Case{0.9f, 0xFFFF00FF}}) {
        Script({c.r});
        magic.Step();
        EXPECT_EQ(magic.Particles[0].Color, c.color) << c.r;
    }
}

TEST_F(MagicTest, SparksFollowTheSystemDownAndShootUpAfterIt) {
    auto& magic = Place<TParticleMagic>(D3DXVECTOR3(0, 0, 0), 10, 0.4f, 0.6f, kSpark);
    // Moving the system does not move its sparks, so they hang above its box of height 0.6 until
    // the step brings them to between -1 and -0.4.
    magic.Position = {0, -1, 0};
    magic.Step();
    for (const TParticle& p : magic.Particles) {
        EXPECT_GE(p.Position.y, -1);
        EXPECT_LE(p.Position.y, -0.4f);
    }
    magic.Position = {0, 1, 0};
    random.fallback = 0.5f;
    magic.Step();
    // Now the sparks lie below the foot: the step sets them on it and sends them up at 25 x 0.6 =
    // 15 with draws of 0.5.
    for (const TParticle& p : magic.Particles) {
        EXPECT_EQ(p.Position.y, 1);
        EXPECT_FLOAT_EQ(p.Velocity.y, 25 * 0.6f);
    }
}

TEST_F(MagicTest, EachDrawGivesEverySparkANewRandomSize) {
    auto& magic = Place<TParticleMagic>(D3DXVECTOR3(0, 0, 0), 2, 0.4f, 0.6f, kSpark);
    // Rendering itself takes two random numbers a spark, width first, and multiplies them by the
    // spark's 0.2: 0.5 and 0.25 give 0.1 and 0.05. A render therefore changes which numbers a
    // later step gets.
    Script({0.5f, 0.25f, 1, 0});
    const std::vector<SpriteDraw> drawn = Drawn(magic);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(engine::Vec3Equal(drawn[0].scale, {0.1f, 0.05f, 1}));
    EXPECT_TRUE(engine::Vec3Equal(drawn[1].scale, {0.2f, 0, 1}));
    EXPECT_EQ(drawn[0].texture, kSpark);
    EXPECT_EQ(drawn[0].color, magic.Particles[0].Color);
}

} // namespace
} // namespace scene::testing
