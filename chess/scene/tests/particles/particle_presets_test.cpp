// The engine's particle factories build these classes once they are registered.
#include "particle_fixture.h"
#include "scene/particles/particle_beam.h"
#include "scene/particles/particle_canon.h"
#include "scene/particles/particle_cloud.h"
#include "scene/particles/particle_fire.h"
#include "scene/particles/particle_magic.h"
#include "scene/particles/particle_std.h"

#include "engine/global_math.h"

#include <typeindex>

namespace scene::testing {
namespace {

using PresetTest = ParticleTest;

TEST_F(PresetTest, EveryPresetOfTheseKindsBuildsItsClass) {
    struct Case {
        uint8_t kind;
        bool withRecord;
        // A type_index can be stored and copied in a table, which a type_info cannot.
        std::type_index type;
    };
    const std::type_index fire = typeid(TParticleFire), cloud = typeid(TParticleCloud),
                          magic = typeid(TParticleMagic);
    // One record serves all the cases that take one, so its values have to suit every such kind.
    engine::TParticlePreset preset;
    preset.Count = 12;
    preset.ValueA = preset.ValueB = 0.5f;
    preset.Extent = {1, 1};
    // Without a record the engine is given null and builds the effect from values of its own. Kind
    // 20 shows that the record can also decide the class: a plain cloud without it, a magic cloud
    // with it.
    for (const Case& c :
         {Case{12, false, fire}, Case{13, true, fire}, Case{14, false, fire}, Case{15, true, cloud},
          Case{16, false, cloud}, Case{17, false, cloud}, Case{18, false, typeid(TParticleFireBall)},
          Case{19, false, cloud}, Case{20, false, cloud}, Case{20, true, typeid(TParticleMagicCloud)},
          Case{23, false, typeid(TParticleBeam)}, Case{27, true, magic},
          Case{28, false, typeid(TParticleLaserCanon)}, Case{29, true, typeid(TParticlePlasmaCanon)},
          Case{30, false, magic}, Case{31, false, magic}, Case{32, true, magic}, Case{33, false, magic}}) {
        const int32_t slot =
            engine.CreateParticleEffect({1, 2, 3}, c.kind, 1, c.withRecord ? &preset : nullptr, 2.5f);
        // A failed build must end the test here, because the slot is used as an index next.
        ASSERT_GE(slot, 0) << int(c.kind);
        engine::TParticlesystem* system = engine.ParticleSystems[slot];
        // typeid of the dereferenced pointer names the class that was really built, not the
        // engine's base type of the pointer.
        EXPECT_EQ(std::type_index(typeid(*system)), c.type) << int(c.kind);
        EXPECT_EQ(system->EndMode, 1) << int(c.kind);
        EXPECT_TRUE(engine::Vec3Equal(system->Position, {1, 2, 3})) << int(c.kind);
    }
}

TEST_F(PresetTest, ACannonsTargetBecomesTheBoxItsShotsHitIn) {
    engine::TParticlePreset preset;
    preset.Direction = {1, 0, 0};
    preset.Extent = {0.4f, 0.2f};
    // The target is a single point; the box is the cube of side 1 around it, from 3 - 0.5 to 3 +
    // 0.5 along x.
    preset.Target = {3, 0, 0};
    preset.Colour = 0xFF00FF00;
    auto& laser = System<TParticleLaserCanon>(engine.CreateParticleEffect({0, 0, 0}, 28, 0, &preset, -1));
    EXPECT_TRUE(engine::Vec3Equal(laser.TargetBox.Min, {2.5f, -0.5f, -0.5f}));
    EXPECT_TRUE(engine::Vec3Equal(laser.TargetBox.Max, {3.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(engine::Vec3Equal(laser.ShotDirection, {1, 0, 0}));
    // The call passes -1 as its last argument, and the cannon ends up with a limit of 5.
    EXPECT_EQ(laser.LifeLimit, 5);
}

TEST_F(PresetTest, TheStandardEmitterTakesTheRecordAndItsPicture) {
    engine::TParticleParams params;
    params.Texture = kGlow;
    params.Life = 3;
    auto& system = System<TParticleStd>(engine.CreateParticleStd(params, 0x0B, "", 1));
    EXPECT_EQ(system.TextureIndex, kGlow);
    // 0x0B is 8 + 2 + 1, and the whole value has to come back with no bit masked off.
    EXPECT_EQ(system.Flags, 0x0B) << "options the emitter does not know are kept and ignored";
    EXPECT_EQ(system.LifeLimit, 3);
}

} // namespace
} // namespace scene::testing
