// The particle system base: ending particles, the draw, the flight and its callbacks.
#include "particle_fixture.h"

#include "engine/global_math.h"
#include "os/log.h"

#include <cmath>
#include <string>

namespace scene::testing {
namespace {

// A kind whose set-up only counts, and whose step advances every particle.
class PlainParticles : public TParticlesystem {
public:
    PlainParticles(int32_t Index, const D3DXVECTOR3& Position, int32_t Count, int32_t Texture)
        : TParticlesystem(Index, Position, Count, Texture, 1) {}
    // The walk hands each index to UpdateParticle, and the result returned to the walk comes
    // straight from there. The kind adds no behaviour, so the tests see the base class at work.
    void Step() override {
        WalkParticles([this](int32_t I) { return UpdateParticle(I); });
    }
    // The width of -1 marks a particle that was set up again, as Make numbers its particles from
    // 0. The opaque colour matters too, because a particle with alpha 0 counts as dead.
    void InitParticle(int32_t I) override {
        ++setUps;
        Particles[size_t(I)].Color = 0xFF000000;
        Particles[size_t(I)].Width = -1;
    }
    int setUps = 0;
};

// Builds systems directly in the engine's ParticleSystems, without going through the creation
// functions, and identifies survivors by their widths.
class ParticleSystemTest : public ParticleTest {
protected:
    // A system of Count live particles, numbered by their width.
    PlainParticles& Make(int32_t Count, const D3DXVECTOR3& Position = {0, 0, 0}, int32_t Texture = kFlame) {
        // The slot is taken before the system exists because the constructor needs its own index.
        const int32_t slot = engine.ParticleSystems.TakeSlot();
        engine.ParticleSystems.Put(slot, std::make_unique<PlainParticles>(slot, Position, Count, Texture));
        auto& system = static_cast<PlainParticles&>(*engine.ParticleSystems[slot]);
        for (int32_t i = 0; i < Count; ++i) {
            // Particles must be given a non-zero alpha here, or the first step would treat them as
            // dead.
            system.Particles[size_t(i)].Color = 0xFF000000;
            system.Particles[size_t(i)].Width = float(i);
        }
        return system;
    }
    static std::vector<float> Widths(const TParticlesystem& System) {
        std::vector<float> widths;
        for (const TParticle& p : System.Particles)
            widths.push_back(p.Width);
        return widths;
    }
};

TEST_F(ParticleSystemTest, CreationSetsUpTheSpriteAndTheSystem) {
    PlainParticles& system = Make(4, {1, 2, 3});
    RecordingSprite& sprite = SpriteOf(system);
    EXPECT_TRUE(sprite.ownerDraws);
    EXPECT_FALSE(sprite.UpdateAtOnce);
    EXPECT_EQ(sprite.TextureIndex, kFlame);
    EXPECT_EQ(sprite.color, 0xFFFFFFFFu);
    EXPECT_FALSE(sprite.Lighting);
    EXPECT_FALSE(system.Pickable);
    EXPECT_EQ(system.MoveNotify, 7);
    EXPECT_EQ(system.EndMode, 0);
    // A negative limit means that particles neither age nor die of age.
    EXPECT_EQ(system.LifeLimit, -1);
    EXPECT_EQ(system.SoundIndex, -1);
    EXPECT_EQ(system.GetParticleCount(), 4);
    // Before any draw the box is a single point at the system's position.
    EXPECT_TRUE(engine::Vec3Equal(system.WorldBox.Min, {1, 2, 3}));
    EXPECT_TRUE(engine::Vec3Equal(system.WorldBox.Max, {1, 2, 3}));
}

TEST_F(ParticleSystemTest, AnOverlargeCountIsCutAndLogged) {
    std::string logged;
    // The sink writes into a local string, so it is taken away again before the checks and must
    // not outlive this test.
    os::SetLogSink([&](std::string_view line) { logged += std::string(line) + "\n"; });
    PlainParticles& system = Make(0);
    // Built on the stack with index 0 and not put into the engine, since just the constructor's
    // handling of the count matters here.
    PlainParticles huge(0, {0, 0, 0}, 2000000000, kFlame);
    os::SetLogSink({});
    EXPECT_EQ(huge.GetParticleCount(), kMostParticles);
    EXPECT_NE(logged.find("2000000000 particles asked for"), std::string::npos) << logged;
    EXPECT_EQ(system.GetParticleCount(), 0);
    // A negative count gives an empty system.
    EXPECT_EQ(PlainParticles(0, {0, 0, 0}, -5, kFlame).GetParticleCount(), 0);
}

TEST_F(ParticleSystemTest, TheDebugBoxAndSphereFollowTheSystem) {
    RegisterObjectClasses();
    PlainParticles& system = Make(2);
    system.Particles[1].Position = {4, 2, 0};
    for (TParticle& p : system.Particles)
        p.Width = p.Height = 2;
    system.ShowBoundingBox(true);
    system.ShowBoundingSphere(true);
    // The draw works out WorldBox from the sprites, and the update then carries it to the debug
    // shapes, so the order matters.
    system.Render();
    system.Update();
    engine::TSimpleObj* box = engine.SimpleObjects[system.BoxDebugIndex];
    engine::TSimpleObj* sphere = engine.SimpleObjects[system.SphereDebugIndex];
    ASSERT_NE(box, nullptr);
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(engine::Vec3Equal(box->WorldBox.Min, system.WorldBox.Min));
    EXPECT_TRUE(engine::Vec3Equal(box->WorldBox.Max, system.WorldBox.Max));
    EXPECT_TRUE(engine::Vec3Equal(sphere->Position, system.BoundSphere.Center));
    // A width of 2 is drawn at half size, 0.5 to each side of its centre: 4 + 0.5 and 2 + 0.5.
    EXPECT_TRUE(engine::Vec3Equal(system.WorldBox.Max, {4.5f, 2.5f, 0}));
}

TEST_F(ParticleSystemTest, EndModeOneTakesOutBothDeadNeighboursInOneStep) {
    PlainParticles& system = Make(6);
    system.EndMode = 1;
    // Two dead particles in a row catch a walk that moves on after a removal: the second would
    // slide into index 3 and be passed over. The colour keeps its other channels at full, showing
    // that alpha alone decides.
    system.Particles[3].Color = 0x00FFFFFF;
    system.Particles[4].Color = 0x00FFFFFF;
    system.Step();
    EXPECT_EQ(Widths(system), (std::vector<float>{0, 1, 2, 5}));
    EXPECT_EQ(system.setUps, 0);
}

TEST_F(ParticleSystemTest, EndModeZeroSetsDeadParticlesUpAgain) {
    PlainParticles& system = Make(6);
    system.Particles[3].Color = 0;
    system.Particles[4].Color = 0;
    system.Step();
    // Dead particles are set up again in place, so the count and the neighbours' positions in the
    // array do not change.
    EXPECT_EQ(Widths(system), (std::vector<float>{0, 1, 2, -1, -1, 5}));
    EXPECT_EQ(system.setUps, 2);
}

TEST_F(ParticleSystemTest, ParticlesDieOfAgeOnlyWithALifeLimit) {
    PlainParticles& system = Make(2);
    system.EndMode = 1;
    system.Particles[0].Age = 100;
    system.Step();
    EXPECT_EQ(system.GetParticleCount(), 2) << "a negative life never ends a particle";
    EXPECT_EQ(system.Particles[0].Age, 100) << "nor ages it";

    // Now ageing runs. The particle of age 100 goes at once, and the other becomes index 0 with
    // 0.5 + 0.25 = 0.75, then 1, then 1.25, which is above the limit and ends it.
    engine.FrameTime = 0.25f;
    system.LifeLimit = 1;
    system.Particles[1].Age = 0.5f;
    system.Step();
    ASSERT_EQ(Widths(system), (std::vector<float>{1}));
    EXPECT_EQ(system.Particles[0].Age, 0.75f);
    system.Step();
    EXPECT_EQ(system.GetParticleCount(), 1) << "an age of exactly the life is still alive";
    system.Step();
    EXPECT_EQ(system.GetParticleCount(), 0);
}

TEST_F(ParticleSystemTest, ALiveParticleMovesThenAccelerates) {
    PlainParticles& system = Make(1);
    TParticle& p = system.Particles[0];
    p.Velocity = {1, 0, 0};
    p.Acceleration = {0, 10, 0};
    system.Step();
    // The position uses the velocity from before the step: x is 1 * 0.05 and y stays 0.
    // Accelerating first would already have moved y by 0.5 * 0.05 = 0.025.
    EXPECT_TRUE(engine::Vec3Equal(p.Position, {0.05f, 0, 0}));
    EXPECT_TRUE(engine::Vec3Equal(p.Velocity, {1, 0.5f, 0}));
}

TEST_F(ParticleSystemTest, SetRotationLeavesTheSystemAsItIs) {
    PlainParticles& system = Make(2, {1, 2, 3});
    system.Particles[1].Position = {4, 5, 6};
    // Drawn first so that WorldBox spans the particles; a box that is still a point would show
    // less if the rotation changed it.
    system.Render();
    const engine::TBoundBox box = system.WorldBox;
    system.SetRotation({1, 2, 3});
    EXPECT_TRUE(engine::Vec3Equal(system.Position, {1, 2, 3}));
    EXPECT_TRUE(engine::Vec3Equal(system.Rotation, {0, 0, 0}));
    EXPECT_TRUE(engine::Vec3Equal(system.WorldBox.Min, box.Min));
    EXPECT_TRUE(engine::Vec3Equal(system.WorldBox.Max, box.Max));
    EXPECT_TRUE(engine::Vec3Equal(system.Particles[1].Position, {4, 5, 6}));
}

TEST_F(ParticleSystemTest, DrawsEachParticleHalfSizedWithItsRollAndColour) {
    PlainParticles& system = Make(2);
    // Clears the width and colour that Make gave, so every value checked below is set in this
    // test.
    system.Particles[0] = {};
    system.Particles[0].Position = {1, 0, 0};
    system.Particles[0].Width = 2;
    system.Particles[0].Height = 4;
    system.Particles[0].Roll = float(M_PI); // a half turn keeps the sprite's box
    system.Particles[0].Color = 0x80FF0000;
    system.Particles[1].Position = {-3, 1, 0};
    system.Particles[1].Width = system.Particles[1].Height = 2;
    system.Particles[1].Color = 0xFF00FF00;
    const std::vector<SpriteDraw> drawn = Drawn(system);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(engine::Vec3Equal(drawn[0].position, {1, 0, 0}));
    // Width 2 and height 4 become the scale 1 and 2.
    EXPECT_TRUE(engine::Vec3Equal(drawn[0].scale, {1, 2, 1}));
    EXPECT_FLOAT_EQ(drawn[0].rotation.z, float(M_PI));
    EXPECT_EQ(drawn[0].color, 0x80FF0000u);
    EXPECT_EQ(drawn[1].color, 0xFF00FF00u);
    // The first sprite covers x from 0.5 to 1.5 and y from -1 to 1, the second x from -3.5 to -2.5
    // and y from 0.5 to 1.5. Each contributes two of the outer edges.
    EXPECT_TRUE(engine::Vec3Equal(system.WorldBox.Min, {-3.5f, -1, 0})) << "the union of the sprites";
    EXPECT_TRUE(engine::Vec3Equal(system.WorldBox.Max, {1.5f, 1.5f, 0}));
    EXPECT_EQ(system.Render(), 8);

    engine.RenderFlags = 0;
    system.Sprite->Visible = false;
    EXPECT_EQ(Drawn(system).size(), 0u) << "hidden sprites are not drawn";
}

TEST_F(ParticleSystemTest, WithoutATextureTheSystemEndsAtItsDraw) {
    for (int32_t texture : {-1, 7}) {
        PlainParticles& system = Make(2, {0, 0, 0}, texture);
        EXPECT_EQ(Drawn(system).size(), 0u);
        // The missing texture does not stop creation; the system is marked expired when it is
        // drawn.
        EXPECT_TRUE(system.Expired) << texture;
    }
}

TEST_F(ParticleSystemTest, EndModeTwoEndsWithTheStraightMove) {
    PlainParticles& system = Make(1);
    system.EndMode = 2;
    system.StartMoveTo({0.1f, 0, 0}, false, 1, 0);
    system.Update();
    EXPECT_FALSE(system.Expired);
    // The bound of five updates makes a move that does not finish fail the next check instead of
    // looping forever.
    for (int i = 0; i < 5 && system.Move.Active; ++i)
        system.Update();
    EXPECT_FALSE(system.Move.Active);
    EXPECT_TRUE(system.Expired);
}

// Sets up a whole system that flies to another one and records every call its handler gets. The
// target is found through its id, and a test can change answer to see how the flyer reacts to a
// refusal.
class FlightTest : public ParticleSystemTest {
protected:
    FlightTest() : target(Make(0, {10, 0, 0})), flyer(Make(0)) {
        // The target has no particles to give it a size, so its box is set by hand, 0.5 to each
        // side of x = 10.
        target.WorldBox = {{9.5f, -0.5f, -0.5f}, {10.5f, 0.5f, 0.5f}};
        flyer.Flags = PARTICLES_SYSTEM_FLIES;
        flyer.Params.Duration = 2;
        flyer.Params.TargetId = target.Info.Id;
        flyer.OnMove = [this](uint8_t Code, int32_t Index, void* Data) {
            calls.push_back({Code, Index, flyer.Total, Data == nullptr});
            return answer;
        };
        // Exact in binary: sixteen updates bring Total to exactly 2, the flight's duration.
        engine.FrameTime = 0.125f;
    }
    struct Call {
        uint8_t code;
        int32_t index;
        double total;
        bool noData;
    };
    PlainParticles& target;
    PlainParticles& flyer;
    std::vector<Call> calls;
    bool answer = true;
};

TEST_F(FlightTest, ReachesTheTargetWhenTheTimeIsUpAndSaysSoOnce) {
    flyer.Update();
    EXPECT_TRUE(engine::Vec3Equal(flyer.Position, {0, 0, 0})) << "it stands still in its first update";
    // The first update finds the acceleration but moves with the old velocity of 0, so the
    // position lags one step behind.
    EXPECT_GT(flyer.FlightAcceleration.x, 0);
    while (flyer.Total < 2)
        flyer.Update();
    EXPECT_NEAR(flyer.Position.x, 10, 0.2f) << "within the steps of 1/8 s";
    // The time is up when Total exceeds the duration, not when it equals it, so the call comes one
    // update later.
    EXPECT_TRUE(calls.empty()) << "no time-up at exactly 2 s";
    flyer.Update();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, engine::MOVE_TIME_UP);
    EXPECT_EQ(calls[0].index, flyer.Info.Index);
    EXPECT_TRUE(calls[0].noData);
    for (int i = 0; i < 5; ++i)
        flyer.Update();
    EXPECT_EQ(calls.size(), 1u) << "the time-up call comes once";
    EXPECT_TRUE(std::isfinite(flyer.Position.x));
}

TEST_F(FlightTest, NoTimeLeftKeepsTheLastAcceleration) {
    // Just two updates of 0.125 long. In the second no time is left to divide by, so the
    // acceleration of the first must be kept for the position to stay finite.
    flyer.Params.Duration = 0.25f;
    flyer.Update();
    const D3DXVECTOR3 last = flyer.FlightAcceleration;
    flyer.Update(); // Total = 0.25: no time left
    EXPECT_TRUE(engine::Vec3Equal(flyer.FlightAcceleration, last));
    EXPECT_TRUE(std::isfinite(flyer.Position.x));
}

TEST_F(FlightTest, TheTargetCallRepeatsInsideTheBoxUntilRefused) {
    // Leaves the target call as the one notification asked for, so calls holds nothing else.
    flyer.SetMoveNotify(engine::NOTIFY_TARGET_REACHED);
    flyer.Position = {10, 0, 0};
    // Long enough that the flight does not run out of time during the four updates.
    flyer.Params.Duration = 100;
    flyer.Update();
    flyer.Update();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, engine::MOVE_TARGET_REACHED);
    answer = false;
    flyer.Update();
    flyer.Update();
    // The refused call is itself counted, making three. The refusal clears the flag in MoveNotify,
    // so the fourth update stays silent.
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_EQ(flyer.MoveNotify, 0);
}

TEST_F(FlightTest, WithoutATargetTheSystemFliesToTheOffsetFromTheOrigin) {
    // An id of 0 means no target, and TargetOffset is then used as a place measured from the
    // origin, whatever the flyer's own position.
    flyer.Params.TargetId = 0;
    flyer.Params.TargetOffset = {0, 4, 0};
    while (flyer.Total < 2)
        flyer.Update();
    EXPECT_NEAR(flyer.Position.y, 4, 0.1f);
    EXPECT_NEAR(flyer.Position.x, 0, 1e-5f);
}

} // namespace
} // namespace scene::testing
