/*
 * Checks what PrepareEffectParams leaves in the shared EffectParams: the object's texture indices,
 * world matrix, lights and material, with the map indices filtered by the RenderFlags of the
 * engine behind the global Engine pointer.
 */
#include "engine/effect_params.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Mapped : TRenderobject {
    Mapped() : TRenderobject(0, KIND_SIMPLEOBJECT) {
        TextureIndex = 1, NormalMapIndex = 2, HeightMapIndex = 3, EnvMapIndex = 4, ProjectorIndex = 5;
        Position = {7, 0, 0};
        UpdateMatrix();
    }
    int32_t Render() override { return 0; }
};

TEST(EffectParamsTest, PrepareCopiesTheObjectAndLeavesOutSwitchedOffMaps) {
    TEngine engine;
    Engine = &engine;
    struct Case {
        uint8_t flags;
        // Flag 8 turns the environment map index into -1, flag 16 the normal and height map
        // indices; 24 is both together, so all three go.
        int32_t normal, height, env;
    } cases[] = {{0, 2, 3, 4}, {8, 2, 3, -1}, {16, -1, -1, 4}, {24, -1, -1, -1}};
    for (const Case& c : cases) {
        engine.RenderFlags = c.flags;
        Mapped object;
        // A stale value planted in the shared struct before each call, so the last check of the
        // loop can tell clearing from a field that was zero anyway.
        EffectParams.ExtraTextures[0] = 9;
        object.PrepareEffectParams();
        const TEffectParams& p = EffectParams;
        EXPECT_EQ(p.EffectIndex, -1) << "no effect";
        EXPECT_EQ(p.TextureIndex, 1);
        EXPECT_EQ(p.NormalMapIndex, c.normal);
        EXPECT_EQ(p.HeightMapIndex, c.height);
        EXPECT_EQ(p.EnvMapIndex, c.env);
        EXPECT_EQ(p.ProjectorIndex, 5);
        EXPECT_EQ(p.LightIndices, &object.Lights);
        EXPECT_FLOAT_EQ(p.World._41, 7);
        EXPECT_FLOAT_EQ(p.Material.Power, 50);
        EXPECT_FLOAT_EQ(p.Pairs[0][0], 0.05f);
        EXPECT_FLOAT_EQ(p.Pairs[0][1], -0.05f);
        EXPECT_EQ(p.ExtraTextures[0], 0) << "the rest is cleared";
    }
    Engine = nullptr;
}

} // namespace
} // namespace engine
