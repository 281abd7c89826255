/*
 * Checks how the engine creates, replaces and frees its sky dome, mirror and lights, and how it
 * sets fog. For the scene objects the fixture puts fakes behind SceneFactories that note their
 * release in a shared journal, so the tests read lifetimes from its entries. The fog test uses an
 * engine of its own on the null device and reads the render states back from it.
 */
#include "engine/engine.h"
#include "scene_fakes.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <bit>

namespace engine {
namespace {

using testing::Journal;

struct FakeDome : testing::TFakeRenderobject<TD3DSkyDome> {
    FakeDome(Journal& j, const std::string& name) : TFakeRenderobject(j, name, 0, KIND_SKYDOME) {}
};

// A mirror whose device objects are made unless its frame file is "broken.x".
struct MadeMirror : testing::FakeMirror {
    MadeMirror(Journal& j, const std::string& name) : FakeMirror(j, name) {
        DeviceObjectsMade = name != "broken.x";
    }
};

class EngineAtmosphereTest : public ::testing::Test {
protected:
    EngineAtmosphereTest() {
        // The factories are global and capture this fixture, so they are emptied before they are
        // filled and again in the destructor; a lambda left behind would point to a dead fixture.
        SceneFactories() = {};
        auto& f = SceneFactories();
        f.D3DSkyDome = [this](const std::string& texture) {
            return std::make_unique<FakeDome>(journal, texture);
        };
        f.D3DEnvMirror = [this](const D3DXVECTOR3&, const D3DXVECTOR3&, const D3DXVECTOR3&,
                                const D3DXVECTOR3&, const std::string& frame) {
            return std::make_unique<MadeMirror>(journal, frame);
        };
        f.D3DLight = [this](const std::string& name, int32_t) {
            return std::make_unique<testing::FakeLight>(journal, name);
        };
    }
    ~EngineAtmosphereTest() override { SceneFactories() = {}; }

    // Declared before the engine and therefore destroyed after it: fakes the engine still owns at
    // the end can write their "free" entry into a live journal.
    Journal journal;
    TEngine engine;
    const D3DXVECTOR3 p{0, 0, 0};
};

TEST_F(EngineAtmosphereTest, SkyDomeAndMirrorAreReplacedAndFreed) {
    EXPECT_TRUE(engine.CreateSkyDome("sky1"));
    EXPECT_TRUE(engine.CreateSkyDome("sky2"));
    EXPECT_EQ(journal, Journal{"free sky1"});
    EXPECT_TRUE(engine.CreateMirror(p, p, p, p, "frame1.x"));
    EXPECT_TRUE(engine.CreateMirror(p, p, p, p, "frame2.x"));
    EXPECT_EQ(journal, (Journal{"free sky1", "free frame1.x"}));
    EXPECT_FALSE(engine.CreateMirror(p, p, p, p, "broken.x")) << "a mirror without device objects goes";
    EXPECT_EQ(engine.Mirror, nullptr);
    engine.FreeBackground();
    EXPECT_EQ(engine.SkyDome, nullptr);
    EXPECT_EQ(journal.back(), "free sky2");
}

TEST_F(EngineAtmosphereTest, LightsReuseFreeSlotsEffectLightsAppend) {
    EXPECT_EQ(engine.CreateLight("a"), 0);
    EXPECT_EQ(engine.CreateLight("b"), 1);
    // Empties slot 0 while slot 1 stays in use, so "c" must get index 0 and not 2.
    engine.LightObjects.Put(0, nullptr);
    EXPECT_EQ(engine.CreateLight("c"), 0);
    EXPECT_EQ(LastObjectIndex, 0);
    const D3DCOLORVALUE red{1, 0, 0, 1};
    // Takes index 0, so that the checks below read an appended light. Of the numbers 4, 2, 3, 1
    // the 2 arrives as MinRadius and the 3 as Radius.
    engine.AddEffectLight(p, red, red, red, 4, 2, 3, 1);
    EXPECT_EQ(engine.AddEffectLight(D3DXVECTOR3(1, 2, 3), red, red, red, 4, 2, 3, 1), 1);
    const TEffectLight& light = engine.EffectLights[1];
    EXPECT_EQ(light.Position, D3DXVECTOR3(1, 2, 3));
    EXPECT_FLOAT_EQ(light.Radius, 3);
    EXPECT_FLOAT_EQ(light.MinRadius, 2);
    EXPECT_TRUE(light.Enabled);
}

TEST_F(EngineAtmosphereTest, FogSwapsRedAndBlueAndNeedsWFogForRange) {
    struct Case {
        d3d::DWORD rasterCaps;
        bool rangeFog;
        d3d::DWORD expectedRange;
    };
    // Range fog needs both the capability bit and the request: asked for without the bit it stays
    // 0, and with the bit but not asked for it stays 0 too.
    for (const Case& c : {Case{0, true, 0}, Case{0x100000, true, 1}, Case{0x100000, false, 0}}) {
        d3d::TAdapterConfig config;
        config.Caps.RasterCaps = c.rasterCaps;
        d3d::InstallNullBackend(config);
        TEngine withDevice;
        Engine = &withDevice;
        withDevice.InitDevice(nullptr);
        ASSERT_TRUE(withDevice.DeviceReady);
        // The colour has its low byte set, 0x0000FF, and the device must receive 0x00FF0000, with
        // the outer two colour bytes exchanged.
        withDevice.SetFog(true, 0x0000FF, 2.5f, 40, c.rangeFog);
        d3d::DWORD value = 0;
        withDevice.Device->GetRenderState(d3d::D3DRS_FOGCOLOR, &value);
        EXPECT_EQ(value, 0x00FF0000u);
        withDevice.Device->GetRenderState(d3d::D3DRS_RANGEFOGENABLE, &value);
        EXPECT_EQ(value, c.expectedRange);
        withDevice.Device->GetRenderState(d3d::D3DRS_FOGSTART, &value);
        // Render states are DWORDs, so the fog start travels as the bit pattern of a float and has
        // to be cast back before it is compared with 2.5.
        EXPECT_EQ(std::bit_cast<float>(value), 2.5f);
        withDevice.Device->GetRenderState(d3d::D3DRS_FOGVERTEXMODE, &value);
        EXPECT_EQ(value, d3d::D3DFOG_LINEAR);
        EXPECT_TRUE(withDevice.FogEnabled);
        withDevice.Shutdown();
        Engine = nullptr;
    }
    d3d::InstallDirect3DBackend({});
}

} // namespace
} // namespace engine
