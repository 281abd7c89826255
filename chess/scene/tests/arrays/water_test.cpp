// The water on the null device: its device objects, the plain blended draw, the two texture
// passes with their clip planes, view and flags, skipped passes and picking.
#include "scene/meshes/water.h"

#include "engine/frame_loop.h"

#include "../images/image_fixture.h"

#include <gtest/gtest.h>

namespace scene::testing {
namespace {

using namespace d3d;
using engine::D3DXVECTOR3;

// The cube is one high around y 0.25, so it reaches from -0.25 to 0.75 and crosses the water at
// height 0. That gives both the refraction and the reflection pass something to draw.
class WaterTest : public ImageTest {
protected:
    WaterTest() {
        engine.CurrentCamera = engine.AddCamera();
        // The flags are set outright rather than added to, so tests that compare them know their
        // exact value.
        engine.RenderFlags = 2; // culling off
        cube = engine.CreateCube({0, 0.25f, 5}, {0, 0, 0}, {1, 1, 1}, 0xFFFF0000, true);
        device->BeginScene();
    }
    ~WaterTest() override { device->EndScene(); }

    // The engine's list holds the water; the reference is good for as long as the water stays
    // there.
    TD3DWater& MakeWater(bool Reflective) {
        const int32_t index = TD3DWater::AddToEngine(engine, {0, 0, 5}, 20, 20, "");
        TD3DWater& water = static_cast<TD3DWater&>(*engine.Waters[index]);
        water.SetReflective(Reflective);
        return water;
    }
    // The passes start from the engine's view matrix, so moving the camera is not enough without
    // UpdateView.
    void Camera(const D3DXVECTOR3& P) {
        engine.Cameras[engine.CurrentCamera]->Position = P;
        engine.UpdateView();
    }
    // The pointer comes back without a reference of its own and is meant for comparing with
    // recorded targets. It must not be used once the texture is released, for instance after
    // OnLostDevice.
    static IDirect3DSurface9* Level0(IDirect3DTexture9* Texture) {
        IDirect3DSurface9* surface = nullptr;
        Texture->GetSurfaceLevel(0, &surface);
        surface->Release(); // the texture keeps it
        return surface;
    }
    // The pointers lead into the device's own records and go stale when these are cleared or grow,
    // so take them after the last draw of interest.
    std::vector<const TDrawRecord*> DrawsInto(IDirect3DSurface9* Target) {
        std::vector<const TDrawRecord*> out;
        for (const TDrawRecord& d : Null().Draws)
            if (d.RenderTarget == Target)
                out.push_back(&d);
        return out;
    }
    // This is whatever target is set at the moment, which is the frame's only outside a texture
    // pass.
    IDirect3DSurface9* BackBuffer() {
        IDirect3DSurface9* surface = nullptr;
        device->GetRenderTarget(0, &surface);
        surface->Release();
        return surface;
    }

    int32_t cube = -1;
};

// The textures are half the 1024 x 768 display mode along each side. The depth surface has the
// full size, which is enough for them, since it may not be smaller than the target it serves.
TEST_F(WaterTest, TargetsFollowTheDisplayMode) {
    TD3DWater& water = MakeWater(true);
    D3DSURFACE_DESC desc{};
    for (IDirect3DTexture9* texture : {water.ReflectionTexture, water.RefractionTexture}) {
        ASSERT_NE(texture, nullptr);
        texture->GetLevelDesc(0, &desc);
        EXPECT_EQ(desc.Width, 512u);
        EXPECT_EQ(desc.Height, 384u);
        EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, DWORD(D3DUSAGE_RENDERTARGET));
    }
    water.DepthStencil->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 1024u);
    EXPECT_EQ(desc.Height, 768u);
    EXPECT_EQ(desc.Format, D3DFMT_D16);
    water.OnLostDevice();
    EXPECT_EQ(water.ReflectionTexture, nullptr);
    EXPECT_EQ(water.DepthStencil, nullptr);
}

TEST_F(WaterTest, PlainWaterDrawsBlendedAndHiddenWaterNothing) {
    TD3DWater& water = MakeWater(false);
    Camera({0, 5, -10});
    Null().ClearRecords();
    EXPECT_EQ(water.Render(), 2);
    ASSERT_EQ(Null().Draws.size(), 1u);
    const TStateValues& s = Null().Draws[0].State;
    EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(s.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCCOLOR));
    EXPECT_EQ(s.StageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_BLENDFACTORALPHA));
    // Starts at 1 so that a query that wrote nothing would not pass for FALSE.
    DWORD blend = 1;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, DWORD(FALSE));

    water.SetVisible(false);
    Null().ClearRecords();
    EXPECT_EQ(water.Render(), 0);
    EXPECT_TRUE(Null().Draws.empty());
}

TEST_F(WaterTest, ReflectivePassesDrawTheSceneClippedWithoutWaters) {
    TD3DWater& water = MakeWater(true);
    Camera({0, 5, -10});
    // A copy, because the reflection pass puts its own view into the engine and has to put this
    // one back.
    const D3DMATRIX view = engine.ViewMatrix;
    engine.RenderFlags = 2 | 4;
    Null().ClearRecords();
    engine.RenderPass(1, 0);
    EXPECT_EQ(engine.RenderFlags, 0); // kept as the passes leave it
    EXPECT_EQ(engine.ClipPlane, nullptr);

    const auto refraction = DrawsInto(Level0(water.RefractionTexture));
    ASSERT_EQ(refraction.size(), 1u); // the cube across the surface; the water itself is left out
    EXPECT_EQ(refraction[0]->State.RenderState(D3DRS_CLIPPLANEENABLE), 1u);
    // Plane (0, -1, 0, 0.01) keeps points where -y + 0.01 >= 0, so y up to 0.01. The reflection's
    // plane keeps y from -0.01 upwards. The two overlap by 0.02 around the surface, so no gap
    // opens at the waterline.
    EXPECT_FLOAT_EQ(refraction[0]->State.ClipPlanes[0][1], -1);
    EXPECT_FLOAT_EQ(refraction[0]->State.ClipPlanes[0][3], 0.01f);

    const auto reflection = DrawsInto(Level0(water.ReflectionTexture));
    ASSERT_EQ(reflection.size(), 1u);
    EXPECT_FLOAT_EQ(reflection[0]->State.ClipPlanes[0][1], 1);
    EXPECT_FLOAT_EQ(reflection[0]->State.ClipPlanes[0][3], 0.01f);
    // The eye mirrored below the water.
    D3DXVECTOR3 eye(0, 0, 0), mirroredEye;
    D3DXMATRIX inverse;
    // The inverse of a view matrix takes the origin of eye space to the camera's place in the
    // world, so an eye at (0, 5, -10) should come out at (0, -5, -10).
    D3DXMatrixInverse(&inverse, nullptr, &water.ReflectionView);
    D3DXVec3TransformCoord(&mirroredEye, &eye, &inverse);
    ExpectVector(mirroredEye, {0, -5, -10}, 1e-3f);
    EXPECT_EQ(
        std::memcmp(&reflection[0]->State.Transform(D3DTS_VIEW), &water.ReflectionView, sizeof(D3DMATRIX)),
        0);

    // Back on the frame: its own view, and the surface drawn once with the reflection.
    EXPECT_EQ(std::memcmp(&engine.ViewMatrix, &view, sizeof(D3DMATRIX)), 0);
    const auto frame = DrawsInto(BackBuffer());
    ASSERT_FALSE(frame.empty());
    // Exactly one draw may use the reflection: none would mean the surface is missing, two that it
    // was drawn twice.
    EXPECT_EQ(
        std::count_if(frame.begin(), frame.end(),
                      [&](const TDrawRecord* d) { return d->State.Textures[0] == water.ReflectionTexture; }),
        1);
    // A clip plane left on from a pass would cut the frame itself.
    EXPECT_EQ(frame.front()->State.RenderState(D3DRS_CLIPPLANEENABLE), 0u);
}

TEST_F(WaterTest, CameraAtOrBelowTheWaterKeepsItsView) {
    TD3DWater& water = MakeWater(true);
    // Height 0 lies in the surface and -3 under it. The reflection pass still runs in both cases,
    // but with the engine's own view instead of a mirrored one.
    for (const float y : {0.0f, -3.0f}) {
        Camera({0, y, -10});
        Null().ClearRecords();
        water.Render();
        const auto reflection = DrawsInto(Level0(water.ReflectionTexture));
        ASSERT_EQ(reflection.size(), 1u);
        EXPECT_EQ(
            std::memcmp(&reflection[0]->State.Transform(D3DTS_VIEW), &engine.ViewMatrix, sizeof(D3DMATRIX)),
            0);
    }
}

TEST_F(WaterTest, RefractionWithoutClippingIsOnlyCleared) {
    TD3DWater& water = MakeWater(true);
    water.SetClipRefraction(false);
    Camera({0, 5, -10});
    Null().ClearRecords();
    water.Render();
    IDirect3DSurface9* refraction = Level0(water.RefractionTexture);
    EXPECT_TRUE(DrawsInto(refraction).empty());
    // The clear must still happen, or the surface would show whatever the texture held before.
    const auto cleared = std::count_if(Null().Clears.begin(), Null().Clears.end(),
                                       [&](const TClearRecord& c) { return c.RenderTarget == refraction; });
    EXPECT_EQ(cleared, 1);
}

TEST_F(WaterTest, PassWhoseTargetCannotBeSetIsSkipped) {
    TD3DWater& water = MakeWater(true);
    Camera({0, 5, -10});
    Null().RefuseRenderTarget = true;
    Null().ClearRecords();
    EXPECT_EQ(water.Render(), 2);
    Null().RefuseRenderTarget = false;
    // With the target refused, the frame is still the current one, so a clear at this point would
    // wipe the picture drawn so far.
    EXPECT_TRUE(Null().Clears.empty());
    ASSERT_EQ(Null().Draws.size(), 1u); // the surface only, into the frame
    EXPECT_EQ(Null().Draws[0].RenderTarget, BackBuffer());
}

TEST_F(WaterTest, PictureReflectionIsUsedAsItIs) {
    TD3DWater& water = MakeWater(true);
    water.SetReflectionTarget(false); // no such picture: plain blue
    ASSERT_NE(water.ReflectionTexture, nullptr);
    D3DSURFACE_DESC desc{};
    water.ReflectionTexture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Usage & D3DUSAGE_RENDERTARGET, 0u);
    Camera({0, 5, -10});
    Null().ClearRecords();
    water.Render();
    // The surface is the last thing drawn into the frame, so it is the one that must carry the
    // picture.
    EXPECT_EQ(DrawsInto(BackBuffer()).back()->State.Textures[0], water.ReflectionTexture);
    EXPECT_EQ(Null().Draws.size(), 2u); // the refraction's cube and the surface
}

TEST_F(WaterTest, RaysHitTheSurface) {
    TD3DWater& water = MakeWater(false);
    float u = 0, v = 0, distance = 0;
    D3DXVECTOR3 hit;
    // Straight down from height 10 to the surface at 0 is a distance of 10. The ray at x 50 passes
    // the water, which ends at x 10.
    EXPECT_TRUE(water.IntersectRay({1, 10, 4}, {1, -10, 4}, u, v, distance, hit, 0, true));
    EXPECT_NEAR(distance, 10, 1e-3f);
    EXPECT_FALSE(water.IntersectRay({50, 10, 4}, {50, -10, 4}, u, v, distance, hit, 0, true));
}

} // namespace
} // namespace scene::testing
