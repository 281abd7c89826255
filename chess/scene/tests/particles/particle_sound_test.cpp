// A particle system's looped sound, on a loopback sound device.
#include "media_testing/loopback.h"
#include "media_testing/wave_writer.h"
#include "scene/particles/particle_system.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "engine/engine.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

namespace scene::testing {
namespace {

// Step and InitParticle do nothing, so what is heard comes from the base class's loop handling
// alone.
class Humming : public TParticlesystem {
public:
    explicit Humming(int32_t Index) : TParticlesystem(Index, {0, 0, 0}, 0, -1, 1) {}
    void Step() override {}
    void InitParticle(int32_t) override {}
};

class ParticleSoundTest : public media::testing::LoopbackTest {
protected:
    void SetUp() override {
        LoopbackTest::SetUp();
        os::SetProgramFolder(folder.Path());
        media::testing::WaveSpec spec;
        spec.Frames = 8000;
        const std::vector<uint8_t> wave = media::testing::MakeWave(spec);
        for (const char* name : {"Sound/hum.wav", "Sound/crackle.wav"})
            folder.Add(name, std::string(wave.begin(), wave.end()));
        d3d::InstallNullBackend({});
        // The engine is made last, once the loopback device, the sound files and the null backend
        // are in place.
        engine = std::make_unique<engine::TEngine>();
        engine::Engine = engine.get();
    }
    void TearDown() override {
        // The global goes first so that it does not point to a destroyed engine, and the engine
        // goes before the loopback device.
        engine::Engine = nullptr;
        engine.reset();
        d3d::InstallDirect3DBackend({});
        os::SetProgramFolder("");
        LoopbackTest::TearDown();
    }

    os::testing::TempFolder folder;
    std::unique_ptr<engine::TEngine> engine;
};

TEST_F(ParticleSoundTest, TheLoopStopsWithItsSystemAndOtherUsersKeepTheSound) {
    ASSERT_TRUE(engine->SoundSystem);
    const int32_t hum = engine->LoadSound("hum.wav", 0); // the game's own use
    auto system = std::make_unique<Humming>(0);
    // The file is already loaded, so the system shares its slot as a second user.
    system->PlayLoopSound("hum.wav", 0);
    EXPECT_EQ(system->SoundIndex, hum);
    EXPECT_GT(Peak(kRate / 10), 3000);

    system->PlayLoopSound("crackle.wav", 0);
    // The index is kept apart because the system is gone by the time of the last checks.
    const int32_t crackle = system->SoundIndex;
    EXPECT_NE(crackle, hum);
    EXPECT_TRUE(engine->Sounds.IsUsed(hum)) << "the game still holds it";
    // Both files hold the same wave, so loudness cannot tell them apart. A false result shows that
    // hum was not playing, which leaves crackle as the source of the peak below.
    EXPECT_FALSE(engine->StopSound(hum)) << "the first loop was stopped";
    EXPECT_GT(Peak(kRate / 10), 3000) << "the second one plays";

    // Destroying the system stops its loop and gives up its use of the sound, while the engine is
    // still installed.
    system.reset();
    EXPECT_TRUE(Silent());
    EXPECT_FALSE(engine->Sounds.IsUsed(crackle)) << "its only user is gone";
    EXPECT_TRUE(engine->Sounds.IsUsed(hum));
    EXPECT_TRUE(engine->PlaySound(hum, true, false, 0, 0));
    EXPECT_GT(Peak(kRate / 10), 3000);
}

TEST_F(ParticleSoundTest, AMissingSoundPlaysNothing) {
    // The system is destroyed at the end of the test with its index still at -1, so that path runs
    // here too.
    Humming system(0);
    system.PlayLoopSound("missing.wav", 0);
    EXPECT_EQ(system.SoundIndex, -1);
    EXPECT_TRUE(Silent());
}

} // namespace
} // namespace scene::testing
