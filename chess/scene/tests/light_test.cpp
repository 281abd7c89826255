/*
 * Checks a scene light against what the device reports for it. A new light changes only its own
 * fields; SetEnabled and SetLight carry its state to the device slot given by its index, and
 * OnResetDevice puts that state back after a reset. The tests therefore compare the object's
 * fields with the device's answers after each such step. The last test makes lights through the
 * engine's factories, which are global and have to be emptied again.
 */
#include "scene/terrain/d3d_light.h"

#include "scene/scene_registration.h"

#include "null_engine.h"

#include <bit>

namespace scene {
namespace {

class LightTest : public testing::NullEngineTest {
protected:
    bool DeviceEnabled(d3d::DWORD Index) {
        // Starts as FALSE, so a query that leaves it untouched reads as off.
        d3d::BOOL on = d3d::FALSE;
        device->GetLightEnable(Index, &on);
        return on != d3d::FALSE;
    }
};

TEST_F(LightTest, NewLightIsAnOffWhitePointLightWithUnlimitedRange) {
    ASSERT_NE(device, nullptr);
    TD3DLight light(std::string(60, 'x'), 2);
    EXPECT_EQ(light.Name.size(), 50u);
    EXPECT_FALSE(light.Enabled);
    EXPECT_EQ(light.Light.Type, d3d::D3DLIGHT_POINT);
    // Compared by its bits, so the value must match exactly, without any rounding tolerance.
    EXPECT_EQ(std::bit_cast<uint32_t>(light.Light.Range), 0x5DCCB70Bu);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_FALSE(DeviceEnabled(2)) << "nothing reaches the device before SetLight";
}

TEST_F(LightTest, PrevEnabledHoldsTheValueBeforeTheLastSwitch) {
    struct Case {
        bool first, second, expectedPrev;
    };
    // Only the second switch counts for PrevEnabled: true then false leaves true. Repeating a
    // value is a switch too, so false then false leaves false.
    for (const Case& c : {Case{false, true, false}, Case{false, false, false}, Case{true, false, true}}) {
        TD3DLight light("lamp", 0);
        light.SetEnabled(c.first);
        light.SetEnabled(c.second);
        EXPECT_EQ(light.PrevEnabled, c.expectedPrev) << c.first << " then " << c.second;
        EXPECT_EQ(light.Enabled, c.second);
        EXPECT_EQ(DeviceEnabled(0), c.second);
    }
}

TEST_F(LightTest, SetLightSendsPlacementAndColoursButKeepsRangeAndType) {
    TD3DLight light("main", 1);
    // Range, type and attenuation are written straight into the device structure, while position
    // and colour go through setters. SetLight must bring both together without putting defaults
    // back.
    light.Light.Range = 500;
    light.Light.Type = d3d::D3DLIGHT_SPOT;
    light.Light.Attenuation1 = 0.25f;
    light.SetPosition({1, 2, 3});
    light.SetDiffuse({0.5f, 0.25f, 0, 1});
    light.SetLight();
    d3d::D3DLIGHT9 sent{};
    ASSERT_EQ(device->GetLight(1, &sent), d3d::S_OK);
    EXPECT_EQ(sent.Range, 500.0f);
    EXPECT_EQ(sent.Type, d3d::D3DLIGHT_SPOT);
    EXPECT_EQ(sent.Attenuation1, 0.25f);
    EXPECT_EQ(sent.Position.y, 2.0f);
    EXPECT_EQ(sent.Diffuse.g, 0.25f);
    // The light was never switched on here: SetLight does that as well.
    EXPECT_TRUE(light.Enabled);
    EXPECT_TRUE(DeviceEnabled(1));
}

// A window resize resets the device: a light switched off must stay off.
TEST_F(LightTest, ResetKeepsEachLightOnOrOff) {
    TD3DLight on("on", 0), off("off", 1);
    on.SetLight();
    off.SetLight();
    // SetLight had switched the light on, so this leaves PrevEnabled true. A reset that went
    // through the same switch would turn it to false.
    off.SetEnabled(false);
    on.OnResetDevice();
    off.OnResetDevice();
    EXPECT_TRUE(DeviceEnabled(0));
    EXPECT_FALSE(DeviceEnabled(1));
    EXPECT_FALSE(off.Enabled);
    EXPECT_TRUE(off.PrevEnabled) << "the reset is no switch of its own";
}

TEST_F(LightTest, EngineFactoryMakesLightsWithTheirSlotAsIndex) {
    engine::SceneFactories() = {};
    RegisterSceneClasses();
    EXPECT_EQ(engine.CreateLight("a"), 0);
    EXPECT_EQ(engine.CreateLight("b"), 1);
    auto* b = dynamic_cast<TD3DLight*>(engine.LightObjects[1]);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Index, 1);
    EXPECT_EQ(b->Name, "b");
    engine::SceneFactories() = {};
}

} // namespace
} // namespace scene
