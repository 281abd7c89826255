// Smoke, the fly swarm, the sprinkler and the firework.
#include "particle_fixture.h"
#include "scene/particles/particle_firework.h"
#include "scene/particles/particle_mosquito.h"
#include "scene/particles/particle_smoke.h"
#include "scene/particles/particle_sprinkler.h"

#include "d3d/d3dx_math.h"
#include "engine/global_math.h"

#include <typeindex>

namespace scene::testing {
namespace {

using SprayTest = ParticleTest;

// Checks four kinds of particle system by building each one, setting its particles to chosen
// states and reading back what a step or a draw makes of them. Script queues the random numbers
// that set-up, movement and drawing will take, so positions, velocities and colours come out
// exact. Setting FrameTime to 0 stops ageing and travel, leaving the effects of position and age
// to be seen alone. Numbers must be queued before the call that uses them.
TEST_F(SprayTest, EveryPresetOfTheseKindsBuildsItsClass) {
    struct Case {
        uint8_t kind;
        bool withRecord;
        std::type_index type;
    };
    const std::type_index smoke = typeid(TParticleSmoke), sprinkler = typeid(TParticleSprinkler),
                          firework = typeid(TParticleFirework), swarm = typeid(TParticleMosquito);
    engine::TParticlePreset preset;
    preset.Count = 12;
    preset.ValueA = preset.ValueB = 0.5f;
    preset.Direction = {0, 1, 0};
    preset.Extent = {1, 1};
    // Kinds 4 and 24 are also tried with a record, and kind 24 must give the same class with and
    // without one. The slot doubles as the index into ParticleSystems, so it is asserted before it
    // is used.
    for (const Case& c :
         {Case{3, false, smoke}, Case{4, true, smoke}, Case{5, false, smoke}, Case{6, false, sprinkler},
          Case{7, false, sprinkler}, Case{8, false, sprinkler}, Case{10, false, firework},
          Case{11, false, firework}, Case{24, false, swarm}, Case{24, true, swarm}}) {
        const int32_t slot =
            engine.CreateParticleEffect({1, 2, 3}, c.kind, 1, c.withRecord ? &preset : nullptr, 2.5f);
        ASSERT_GE(slot, 0) << int(c.kind);
        engine::TParticlesystem* system = engine.ParticleSystems[slot];
        // Applied to a dereferenced base pointer, typeid yields the class of the object itself, so
        // this tells the kinds apart without a cast.
        EXPECT_EQ(std::type_index(typeid(*system)), c.type) << int(c.kind);
        EXPECT_TRUE(engine::Vec3Equal(system->Position, {1, 2, 3})) << int(c.kind);
    }
}

TEST_F(SprayTest, SmokeRisesAlongItsNormalisedDirection) {
    Script({0.5f, 0.5f, 0.5f});
    auto& smoke =
        Place<TParticleSmoke>(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(0, 2, 0), 1, 0.5f, 2.0f, kSpark, uint8_t(0));
    // The direction of length 2 is scaled to length 1, so a longer vector does not make faster
    // smoke.
    EXPECT_TRUE(engine::Vec3Equal(smoke.VelocityScale, {0, 1, 0}));
    const TParticle& p = smoke.Particles[0];
    EXPECT_TRUE(engine::Vec3Equal(p.Velocity, {0, 0.075f, 0}));
    EXPECT_TRUE(engine::Vec3Equal(p.Position, {1, 1, 1}));
    EXPECT_EQ(p.Width, 0.5f);
    EXPECT_EQ(p.Color, 0xC8505050u);
    EXPECT_EQ(Drawn(smoke).size(), 1u);
}

TEST_F(SprayTest, TheLaterPuffsShrinkAndEveryPuffFadesWithDistance) {
    auto& smoke =
        Place<TParticleSmoke>(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), 10, 1.0f, 2.0f, kSpark, uint8_t(0));
    // With no time passing the puffs stay at distance 1 from the source, half the range of 2, and
    // the step changes just their size and colour.
    engine.FrameTime = 0;
    for (TParticle& p : smoke.Particles)
        p.Position = {0, 1, 0};
    smoke.Step();
    for (size_t i = 0; i < 10; ++i) {
        const TParticle& p = smoke.Particles[i];
        // Indexes 6 to 9 get 0.6 of the full size and indexes 0 to 5 keep it. The fade ignores the
        // index: 0.4 * 255 = 102, which is 0x66.
        EXPECT_FLOAT_EQ(p.Width, i > 5 ? 0.6f : 1.0f) << i;
        EXPECT_EQ(p.Color, 0x66505050u) << "alpha 0.4 at half the range, " << i;
    }
}

TEST_F(SprayTest, APuffAtTheRangeDiesAndTheLastOneEndsTheSmoke) {
    auto& smoke =
        Place<TParticleSmoke>(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), 1, 1.0f, 2.0f, kSpark, uint8_t(0));
    smoke.EndMode = 1;
    engine.FrameTime = 0;
    smoke.Particles[0].Position = {0, 2, 0};
    // Ending takes three steps. The first fades the puff at distance 2 to alpha 0, the second
    // finds it dead and takes it out, and the third finds no particles left and marks the system
    // expired.
    smoke.Step();
    EXPECT_EQ(smoke.Particles[0].Color >> 24, 0u);
    smoke.Step();
    EXPECT_EQ(smoke.GetParticleCount(), 0);
    smoke.Step();
    EXPECT_TRUE(smoke.Expired);
}

TEST_F(SprayTest, AFlyLeavingTheCylinderIsSetUpInsideTheSwarm) {
    auto& swarm = Place<TParticleMosquito>(D3DXVECTOR3(0, 1, 0), 1, 1.0f, 2.0f, 5.0f, kSpark);
    engine.FrameTime = 0;
    TParticle& fly = swarm.Particles[0];
    EXPECT_FLOAT_EQ(fly.Width, 0.05f);
    EXPECT_TRUE(swarm.InSwarm(fly.Position));

    // The radius is 1, so a step of +0.1 carries x to 1.05 and out of the cylinder. The fly is
    // then placed afresh and its age goes back to 0.
    fly.Position = {0.95f, 1, 0};
    fly.Age = 3;
    Script({0, 0, 0, 0.25f, 0.75f, 0.5f}); // +x, +y, +z steps, then the new place
    swarm.Step();
    EXPECT_TRUE(engine::Vec3Equal(fly.Position, {-0.25f, 1.5f, 0})) << "set up again after stepping out";
    EXPECT_EQ(fly.Age, 0);

    // A number of 0.9 steps backwards: x and z lose 0.1 and y loses 0.2, even though FrameTime is
    // 0.
    Script({0.9f, 0.9f, 0.9f}); // one step back on every axis
    swarm.Step();
    EXPECT_TRUE(engine::Vec3Equal(fly.Position, {-0.35f, 1.3f, -0.1f})) << "a step inside is kept";
    // The height of 2 is centred on the system's y of 1, so the swarm reaches from 0 to 2 with
    // both ends included.
    for (float y : {-0.01f, 0.0f, 2.0f, 2.01f})
        EXPECT_EQ(swarm.InSwarm({0, y, 0}), y >= 0 && y <= 2) << y;
}

TEST_F(SprayTest, TheSprinklerDrawsHalfItsDropsAsViewSpaceLines) {
    auto* null = static_cast<d3d::TNullDevice*>(device);
    d3d::D3DXMATRIX view;
    d3d::D3DXMatrixTranslation(&view, 0, 0, 10);
    device->SetTransform(d3d::D3DTS_VIEW, &view);
    auto& sprinkler = Place<TParticleSprinkler>(D3DXVECTOR3(0, 0, 0), 50, uint8_t(0));
    sprinkler.Particles[0].PreviousPosition = {1, 2, 3};
    EXPECT_EQ(sprinkler.Render(), 0) << "outside a scene no line is drawn";
    // Clears the records so that the counts below come from the second Render alone.
    null->ClearRecords();
    device->BeginScene();
    EXPECT_EQ(sprinkler.Render(), 50);
    device->EndScene();
    // The 50 drops give 25 draws of one line each, while Render still returns 50, so its result is
    // not the number of draw calls.
    ASSERT_EQ(null->Draws.size(), 25u);
    const d3d::TDrawRecord& first = null->Draws[0];
    EXPECT_EQ(first.Call.Type, d3d::D3DPT_LINELIST);
    EXPECT_EQ(first.Call.PrimitiveCount, 1u);
    ASSERT_EQ(first.UserVertices.size(), 2 * sizeof(engine::TVertexNormColTex));
    // The size check above must come first, because it guarantees that both v[0] and v[1] lie
    // inside the recorded bytes.
    const auto* v = reinterpret_cast<const engine::TVertexNormColTex*>(first.UserVertices.data());
    EXPECT_EQ(v[0].X, 1);
    // The drop's earlier z of 3 plus the view's shift of 10 gives 13. The vertices already carry
    // the view transform.
    EXPECT_EQ(v[0].Z, 13) << "the far end moved into view space";
    EXPECT_EQ(v[1].Diffuse, 0x50FFFFFFu);
    d3d::D3DXMATRIX after;
    device->GetTransform(d3d::D3DTS_VIEW, &after);
    EXPECT_EQ(after, view) << "the view is restored";
    device->GetTransform(d3d::D3DTS_WORLD, &after);
    d3d::D3DXMATRIX identity;
    d3d::D3DXMatrixIdentity(&identity);
    EXPECT_EQ(after, identity);
}

TEST_F(SprayTest, DropsFallingBelowTheSprinklerStartAgain) {
    Script({0.5f, 0.5f, 0.5f});
    auto& sprinkler = Place<TParticleSprinkler>(D3DXVECTOR3(0, 1, 0), 1, uint8_t(1));
    TParticle& drop = sprinkler.Particles[0];
    EXPECT_TRUE(engine::Vec3Equal(drop.Velocity, {0, 0.015f, 0.02f}));
    engine.FrameTime = 1;
    // One second at a speed of -1 takes y from 1.5 to 0.5, below the system's y of 1, which
    // triggers the new set-up.
    drop.Position = {0, 1.5f, 2};
    drop.Velocity = {0, -1, 0};
    sprinkler.Step();
    EXPECT_TRUE(engine::Vec3Equal(drop.Position, {0, 1, 0})) << "below the system: set up again";
    // The earlier position must be reset too, as it is one end of the drawn line; otherwise the
    // line would stretch back to the old place.
    EXPECT_TRUE(engine::Vec3Equal(drop.PreviousPosition, {0, 1, 0}));

    auto& odd = Place<TParticleSprinkler>(D3DXVECTOR3(0, 0, 0), 1, uint8_t(3));
    EXPECT_TRUE(engine::Vec3Equal(odd.Particles[0].Velocity, {0, 0, 0})) << "mode 3 has no start velocity";
}

TEST_F(SprayTest, FireworkSparksGrowAndFadeOverTheirLife) {
    auto& firework = Place<TParticleFirework>(D3DXVECTOR3(0, 0, 0), 2, kSpark);
    EXPECT_EQ(firework.LifeLimit, 10);
    engine.FrameTime = 0;
    firework.Particles[0].Age = 0;
    // An age equal to LifeLimit is still alive, so this shows the last state of a spark. The y of
    // 1 keeps both sparks above the system, where they are not started again.
    firework.Particles[1].Age = 10;
    for (TParticle& p : firework.Particles)
        p.Position.y = 1;
    firework.Step();
    EXPECT_FLOAT_EQ(firework.Particles[0].Width, 0.5f);
    EXPECT_FLOAT_EQ(firework.Particles[1].Height, 1.5f);
    // Queued after the step because the colours are taken during the draw, three numbers a spark:
    // 0, 0.5 and 1 become 00, 80 and FF.
    Script({0, 0.5f, 1, 1, 1, 1});
    const std::vector<SpriteDraw> draws = Drawn(firework);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].color, 0xFF0080FFu);
    EXPECT_EQ(draws[1].color, 0x33FFFFFFu) << "alpha 0.2 at the end of its life";
}

TEST_F(SprayTest, AFireworkSparkBelowTheSystemStartsAgainOrEnds) {
    auto& firework = Place<TParticleFirework>(D3DXVECTOR3(0, 1, 0), 1, kSpark);
    engine.FrameTime = 0;
    firework.Particles[0].Position = {0, 0.5f, 0};
    Script({0, 0.5f, 0, 0.5f, 0.2f});
    firework.Step();
    const TParticle& spark = firework.Particles[0];
    EXPECT_TRUE(engine::Vec3Equal(spark.Position, {0, 1, 0}));
    EXPECT_TRUE(engine::Vec3Equal(spark.Velocity, {0, 3, 0}));
    EXPECT_FLOAT_EQ(spark.Age, 1);

    // From here a dead spark is taken out instead of set up again, so the reference taken above
    // must not be used after the next step.
    firework.EndMode = 1;
    firework.Particles[0].Position = {0, 0.5f, 0};
    firework.Step();
    firework.Step();
    EXPECT_TRUE(firework.Expired);
}

} // namespace
} // namespace scene::testing
