/*
 * Checks a flat mirror in two steps: first the arithmetic that chooses the target's size, the
 * pixels a pass needs and the part of the quad in sight, then whole passes on the null device.
 * BeginReflection returns 0 once it has switched the target, the viewport and the frustum planes,
 * and EndReflection must then put them back. On 1 it has switched nothing, and no EndReflection
 * follows. A pass leaves the reflected part and the viewport size in the mirror, and RenderSurface
 * uses them to lay the right piece of the texture over the quad.
 */
#include "scene/meshes/env_mirror.h"
#include "scene/scene_registration.h"

#include "null_engine.h"

#include <cstring>
#include <optional>

namespace scene {
namespace {

using engine::D3DXVECTOR3;

// The side is the largest power of two that fits the smaller limit, up to 2048, and 0 when even
// 256 does not fit. With limits of 2048 and 600 the 600 decides, which gives 512; 255 gives 0,
// meaning no mirror.
TEST(MirrorTargetSize, FollowsTheSmallerTextureLimit) {
    struct Case {
        uint32_t width, height;
        uint16_t side;
    };
    for (const Case& c : {Case{4096, 4096, 2048}, Case{1024, 2048, 1024}, Case{2048, 600, 512},
                          Case{300, 300, 256}, Case{255, 4096, 0}})
        EXPECT_EQ(TD3DEnvMirror::TargetSideFor(c.width, c.height), c.side) << c.width << " x " << c.height;
}

// The larger side of the screen sets a second bound, rounded down to a power of two: 1280 gives
// 1024 and 800 gives 512. A 200 x 100 screen would give 128 but is raised to the least side, 256.
// The device's limit still wins, so 1920 with a limit of 512 stays at 512.
TEST(MirrorTargetSize, NeedsNoMoreThanTheScreensLargerSide) {
    struct Case {
        uint32_t maxSide, screenWidth, screenHeight;
        uint16_t side;
    };
    for (const Case& c :
         {Case{4096, 1280, 1024, 1024}, Case{4096, 2048, 1536, 2048}, Case{4096, 800, 600, 512},
          Case{4096, 200, 100, 256}, Case{512, 1920, 1080, 512}, Case{255, 800, 600, 0}})
        EXPECT_EQ(TD3DEnvMirror::TargetSideFor(c.maxSide, c.maxSide, c.screenWidth, c.screenHeight), c.side)
            << c.screenWidth << " x " << c.screenHeight;
}

constexpr float kQuarterTurn = 3.14159265f / 2;
// A 2 x 2 quad at height 0 in quad order (P1, P2, P4, P3): U runs from x = 1 to x = -1, V
// from z = 1 to z = -1.
const std::array<D3DXVECTOR3, 4> kQuad{D3DXVECTOR3(-1, 0, 1), D3DXVECTOR3(1, 0, 1), D3DXVECTOR3(1, 0, -1),
                                       D3DXVECTOR3(-1, 0, -1)};

// Seen from straight above through a 90 degree view on an 800 x 800 screen: from height h
// its sides cover 800 / h pixels.
TEST(MirrorExtent, FollowsTheQuadsSizeOnTheScreen) {
    const std::array<D3DXVECTOR3, 4>& quad = kQuad;
    d3d::D3DXMATRIX projection;
    d3d::D3DXMatrixPerspectiveFovLH(&projection, kQuarterTurn, 1, 0.1f, 100);
    struct Case {
        D3DXVECTOR3 eye;
        uint16_t width, height;
    };
    // From height 4 the view is 8 wide, so the 2 wide quad covers 800 * 2 / 8 = 200 pixels,
    // rounded up to 7 * 32 = 224. In the slanted case the near edge lies 5 deep and covers 800 * 2
    // / 10 = 160 pixels. The sides cover about 51 pixels there, which would make 64, but at the
    // scale of their near end they come to about 72 and so to 96.
    for (const Case& c : {Case{{0, 4, 0}, 224, 224},       // 200 pixels: whole steps of 32
                          Case{{0, 0.5f, 0}, 1024, 1024},  // 1600 pixels: no more than the target
                          Case{{0, 80, 0}, 32, 32},        // 10 pixels: one step
                          Case{{0, 1, -1.5f}, 1024, 1024}, // a corner behind the eye: all
                          Case{{0, 2, -6}, 160, 96}}) {    // at a slant: its near end counts
        d3d::D3DXMATRIX view, viewProjection;
        // An up vector must not run along the line of sight: looking straight down takes z as up,
        // looking level takes y.
        const D3DXVECTOR3 at = c.eye.z < 0 ? D3DXVECTOR3(0, c.eye.y, 0) : D3DXVECTOR3(0, 0, 0);
        const D3DXVECTOR3 up = c.eye.z < 0 ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(0, 0, 1);
        d3d::D3DXMatrixLookAtLH(&view, &c.eye, &at, &up);
        d3d::D3DXMatrixMultiply(&viewProjection, &view, &projection);
        const auto [width, height] =
            TD3DEnvMirror::ReflectionExtent(quad, viewProjection, 800, 800, 1024, 1024);
        EXPECT_EQ(width, c.width) << c.eye.y << ", " << c.eye.z;
        EXPECT_EQ(height, c.height) << c.eye.y << ", " << c.eye.z;
    }
}

// A 90 degree view from the eye along a direction sees a square of the ground as wide as
// twice its height: the part of the quad inside it, or none.
TEST(MirrorVisiblePart, IsWhatTheCameraSeesOfTheQuad) {
    // An eye at height h looking down sees x and z within h of its own. U is (1 - x) / 2 and V is
    // (1 - z) / 2, so from (0, 0.5, 0) the range -0.5 to 0.5 becomes 0.25 to 0.75, and from (1, 1,
    // 0) x from 0 to 1 becomes U from 0.5 down to 0.
    struct Case {
        D3DXVECTOR3 eye, look;
        std::optional<TQuadPart> part;
        const char* what;
        // Given by the last case alone: from height 40 the quad lies beyond a far plane at 20.
        float farPlane = 100;
    };
    const D3DXVECTOR3 down(0, -1, 0);
    for (const Case& c : {
             Case{{0, 4, 0}, down, TQuadPart{0, 0, 1, 1}, "all of it"},
             Case{{0, 0.5f, 0}, down, TQuadPart{0.25f, 0.25f, 0.75f, 0.75f}, "its middle"},
             Case{{1, 1, 0}, down, TQuadPart{0, 0, 0.5f, 1}, "the half at x > 0"},
             Case{{0.5f, 0.5f, 0.5f}, down, TQuadPart{0, 0, 0.5f, 0.5f}, "one corner's quarter"},
             Case{{3, 0.5f, 0}, down, std::nullopt, "beside it"},
             Case{{0, 1, -3}, {0, 0, -1}, std::nullopt, "behind the eye"},
             Case{{0, 40, 0}, down, std::nullopt, "beyond the far plane", 20},
         }) {
        d3d::D3DXMATRIX view, projection;
        const D3DXVECTOR3 at = c.eye + c.look, up(0, 0, 1);
        d3d::D3DXMatrixLookAtLH(&view, &c.eye, &at, &up);
        d3d::D3DXMatrixPerspectiveFovLH(&projection, kQuarterTurn, 1, 0.1f, c.farPlane);
        engine::TFrustumPlanes planes;
        engine::ExtractFrustumPlanes(view, projection, planes);
        const std::optional<TQuadPart> part = TD3DEnvMirror::VisiblePart(kQuad, planes);
        // Stops the test on a mismatch, because the lines below read both values.
        ASSERT_EQ(part.has_value(), c.part.has_value()) << c.what;
        if (!part)
            continue;
        EXPECT_NEAR(part->U0, c.part->U0, 1e-4f) << c.what;
        EXPECT_NEAR(part->V0, c.part->V0, 1e-4f) << c.what;
        EXPECT_NEAR(part->U1, c.part->U1, 1e-4f) << c.what;
        EXPECT_NEAR(part->V1, c.part->V1, 1e-4f) << c.what;
    }
}

// A horizontal 2 x 2 mirror at height 0 facing up, as the board's.
class MirrorTest : public testing::NullEngineTest {
protected:
    MirrorTest() {
        engine.AddCamera();
        engine.CurrentCamera = 0;
        engine.SetProjection(0.1f, 100, kQuarterTurn / 2);
    }
    // Tilts the camera by 0.6 radians, about 34 degrees, for every eye position. UpdateView has to
    // come last, or a pass would start from the previous view.
    void LookFrom(const D3DXVECTOR3& Eye) {
        engine.Cameras[0]->Position = Eye;
        engine.Cameras[0]->Angles = D3DXVECTOR3(0.6f, 0, 0);
        engine.UpdateView();
    }
    // The corners go row by row here, while kQuad goes round the edge, so its last two are
    // swapped. The mirror is built directly in the caller's variable, without a copy that would
    // share its device objects.
    TD3DEnvMirror Make() { return TD3DEnvMirror({-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}); }
};

TEST_F(MirrorTest, QuadPlaneAndRotationOfABoardMirror) {
    TD3DEnvMirror mirror = Make();
    EXPECT_TRUE(mirror.DeviceObjectsMade);
    EXPECT_NEAR(mirror.Normal.y, 1, 1e-6f);
    // U runs against x, as in kQuad, because a mirror image is reversed from side to side.
    EXPECT_EQ(mirror.MirrorQuad[0].U, 1.0f) << "P1 shows texel column 1";
    EXPECT_EQ(mirror.MirrorQuad[1].U, 0.0f);
    D3DXVECTOR3 up;
    d3d::D3DXVec3TransformNormal(&up, &mirror.Normal, &mirror.MirrorRotation);
    EXPECT_NEAR(up.z, 1, 1e-5f) << "the rotation turns the normal to the view axis";
    // Reflection in the plane at height 0 only changes the sign of y, so 3 becomes -3.
    D3DXVECTOR3 reflected, eye(0, 3, 0);
    d3d::D3DXVec3TransformCoord(&reflected, &eye, &mirror.ReflectMatrix);
    EXPECT_NEAR(reflected.y, -3, 1e-5f);
}

TEST_F(MirrorTest, CameraInOrBehindThePlaneSkipsThePass) {
    TD3DEnvMirror mirror = Make();
    // This way only the side the eye is on can make the pass return 1.
    engine.RenderFlags = 2; // culling off: the box counts as seen
    for (const D3DXVECTOR3& eye : {D3DXVECTOR3(0, 0, -3), D3DXVECTOR3(0, -2, -3)}) {
        LookFrom(eye);
        // The engine's planes are copied, since a pass replaces them in place; a skipped pass must
        // leave them the same to the byte.
        const auto planes = engine.FrustumPlanes;
        EXPECT_EQ(mirror.BeginReflection(), 1);
        EXPECT_TRUE(mirror.IsCameraBehind());
        EXPECT_EQ(std::memcmp(planes.data(), engine.FrustumPlanes.data(), sizeof(planes)), 0);
    }
}

TEST_F(MirrorTest, PassSwitchesTargetsAndEndPutsEverythingBack) {
    TD3DEnvMirror mirror = Make();
    LookFrom({0, 8, -8}); // the quad seen small and at a slant
    const auto planes = engine.FrustumPlanes;
    d3d::IDirect3DSurface9* before = nullptr;
    // GetRenderTarget adds a reference to what it returns, so each surface fetched in this test is
    // released once.
    device->GetRenderTarget(0, &before);
    ASSERT_EQ(mirror.BeginReflection(), 0);
    EXPECT_FALSE(mirror.IsCameraBehind());
    d3d::IDirect3DSurface9* during = nullptr;
    device->GetRenderTarget(0, &during);
    EXPECT_NE(during, before);
    d3d::D3DSURFACE_DESC desc{};
    during->GetDesc(&desc);
    // The larger side, 800, rounds down to the power of two 512.
    EXPECT_EQ(desc.Width, 512u) << "no larger than the 800 x 600 back buffer needs";
    during->Release();
    d3d::D3DVIEWPORT9 viewport{};
    device->GetViewport(&viewport);
    // The pass draws into a corner of the target, just as large as the quad needs on the screen,
    // and the mirror remembers that size for RenderSurface.
    EXPECT_EQ(viewport.Width, mirror.ViewportWidth);
    EXPECT_EQ(viewport.Height, mirror.ViewportHeight);
    EXPECT_LT(viewport.Height, 512u) << "it needs fewer rows than the target has";
    // During the pass the engine culls with the planes of the mirrored camera.
    EXPECT_NE(std::memcmp(planes.data(), engine.FrustumPlanes.data(), sizeof(planes)), 0);
    mirror.EndReflection();
    device->GetViewport(&viewport);
    // Setting a render target resets the viewport to the size of that target, so the end of the
    // pass has to leave the viewport right as well.
    EXPECT_EQ(viewport.Width, 800u);
    EXPECT_EQ(viewport.Height, 600u);
    d3d::IDirect3DSurface9* after = nullptr;
    device->GetRenderTarget(0, &after);
    EXPECT_EQ(after, before);
    after->Release();
    before->Release();
    EXPECT_EQ(std::memcmp(planes.data(), engine.FrustumPlanes.data(), sizeof(planes)), 0);
}

// The pass looks up through the mirror: what lies wholly under it is left out, whatever
// reaches above it is drawn.
TEST_F(MirrorTest, ThePassCullsWhatLiesUnderTheMirror) {
    TD3DEnvMirror mirror = Make();
    LookFrom({0, 8, -8});
    ASSERT_EQ(mirror.BeginReflection(), 0);
    const struct {
        engine::TBoundBox box;
        bool seen;
        const char* what;
    } cases[] = {
        {{{-1, -1, -1}, {1, -0.01f, 1}}, false, "the board's body under the mirror"},
        {{{-0.5f, -0.1f, -0.5f}, {0.5f, 0.5f, 0.5f}}, true, "a piece standing on it"},
        {{{-0.5f, 0.5f, -0.5f}, {0.5f, 1, 0.5f}}, true, "a piece lifted over it"},
    };
    // IsBoxVisible goes by the planes the pass has set, so it has to be asked between
    // BeginReflection and EndReflection. The body ends at y -0.01 and falls away, while the
    // standing piece reaches from -0.1 to 0.5 and stays, although part of it is under the mirror.
    for (const auto& c : cases)
        EXPECT_EQ(engine.IsBoxVisible(c.box), c.seen) << c.what;
    mirror.EndReflection();
}

// Close up the camera sees part of the mirror: the pass reflects that part only, and what
// could show only in the rest is left out.
TEST_F(MirrorTest, AClosedUpPassReflectsWhatTheCameraSees) {
    TD3DEnvMirror mirror = Make();
    LookFrom({0, 0.3f, -0.3f});
    ASSERT_EQ(mirror.BeginReflection(), 0);
    const TQuadPart& part = mirror.Reflected;
    // U0 above 0 and U1 below 1 mean that the quad is cut on both sides, at x 1 and at x -1.
    EXPECT_GT(part.U0, 0);
    EXPECT_LT(part.U1, 1);
    // The flat piece lies above the quad, near x 0.9, but is just 0.05 high, so its image can show
    // only in the part that is not reflected.
    const struct {
        engine::TBoundBox box;
        bool seen;
        const char* what;
    } cases[] = {
        {{{-0.1f, 0, -0.1f}, {0.1f, 0.2f, 0.1f}}, true, "a piece in sight"},
        {{{0.85f, 0, -0.2f}, {0.99f, 0.05f, 0}}, false, "a flat piece at the side"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine.IsBoxVisible(c.box), c.seen) << c.what;
    mirror.EndReflection();

    // The next pass looks anew at the whole quad, whatever the last one reflected.
    LookFrom({0.5f, 0.3f, -0.3f});
    // If the pass started from the part left by the last one, it could only shrink further and
    // would miss what came into sight on the moved side. A mirror without a past gives the values
    // to compare with.
    ASSERT_EQ(mirror.BeginReflection(), 0);
    mirror.EndReflection();
    TD3DEnvMirror fresh = Make();
    ASSERT_EQ(fresh.BeginReflection(), 0);
    fresh.EndReflection();
    EXPECT_FLOAT_EQ(mirror.Reflected.U0, fresh.Reflected.U0);
    EXPECT_FLOAT_EQ(mirror.Reflected.U1, fresh.Reflected.U1);
    EXPECT_FLOAT_EQ(mirror.Reflected.V1, fresh.Reflected.V1);
}

// The references a surface holds besides the ones taken here.
d3d::ULONG RefCount(d3d::IUnknown* object) {
    // Release returns the count that remains, so a pair of calls reads it without changing it.
    object->AddRef();
    return object->Release();
}

TEST_F(MirrorTest, AFailingTargetSwitchesNothing) {
    TD3DEnvMirror mirror = Make();
    LookFrom({0, 3, -3});
    auto& null = static_cast<d3d::TNullDevice&>(*device);
    // One round refuses the colour target and the other the depth surface, so a failure at either
    // step must leave the same state behind.
    for (const bool refuseTarget : {true, false}) {
        SCOPED_TRACE(refuseTarget ? "render target refused" : "depth surface refused");
        null.RefuseRenderTarget = refuseTarget;
        null.RefuseDepthStencil = !refuseTarget;
        const auto planes = engine.FrustumPlanes;
        d3d::D3DXMATRIX view, projection;
        device->GetTransform(d3d::D3DTS_VIEW, &view);
        device->GetTransform(d3d::D3DTS_PROJECTION, &projection);
        d3d::IDirect3DSurface9 *target = nullptr, *depth = nullptr;
        device->GetRenderTarget(0, &target);
        device->GetDepthStencilSurface(&depth);
        // The counts are taken while this test holds its own references, and are compared later
        // under the same condition.
        const d3d::ULONG targetRefs = RefCount(target), depthRefs = RefCount(depth);

        EXPECT_EQ(mirror.BeginReflection(), 1);

        d3d::IDirect3DSurface9 *targetAfter = nullptr, *depthAfter = nullptr;
        device->GetRenderTarget(0, &targetAfter);
        device->GetDepthStencilSurface(&depthAfter);
        EXPECT_EQ(targetAfter, target);
        EXPECT_EQ(depthAfter, depth);
        // These references must go before the counts are read again, or both would be one too
        // high.
        targetAfter->Release();
        depthAfter->Release();
        EXPECT_EQ(RefCount(target), targetRefs) << "the saved target is released";
        EXPECT_EQ(RefCount(depth), depthRefs) << "the saved depth surface is released";
        d3d::D3DXMATRIX viewAfter, projectionAfter;
        device->GetTransform(d3d::D3DTS_VIEW, &viewAfter);
        device->GetTransform(d3d::D3DTS_PROJECTION, &projectionAfter);
        // View, projection and planes are compared byte for byte, so putting back a recomputed
        // value would not do.
        EXPECT_EQ(std::memcmp(&view, &viewAfter, sizeof(view)), 0);
        EXPECT_EQ(std::memcmp(&projection, &projectionAfter, sizeof(projection)), 0);
        EXPECT_EQ(std::memcmp(planes.data(), engine.FrustumPlanes.data(), sizeof(planes)), 0);
        target->Release();
        depth->Release();
    }
    null.RefuseRenderTarget = null.RefuseDepthStencil = false;
    // A failed pass must leave nothing in the mirror that blocks the next one.
    ASSERT_EQ(mirror.BeginReflection(), 0) << "the pass works again once the device takes the target";
    mirror.EndReflection();
}

TEST_F(MirrorTest, SurfaceDrawsBlendedAndLostDeviceReleases) {
    TD3DEnvMirror mirror = Make();
    mirror.SetDestBlend(7);
    device->BeginScene();
    mirror.RenderSurface();
    device->EndScene();
    auto& null = static_cast<d3d::TNullDevice&>(*device);
    ASSERT_EQ(null.Draws.size(), 1u);
    const d3d::TDrawRecord& draw = null.Draws[0];
    EXPECT_EQ(draw.Call.PrimitiveCount, 2u);
    EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_SRCBLEND), 10u);
    EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_DESTBLEND), 7u);
    EXPECT_EQ(draw.State.StageState(0, d3d::D3DTSS_TEXTURETRANSFORMFLAGS), 0u)
        << "a pass that drew the whole target is sampled whole";

    // What the object drawn before it left on the next stage neither tints it nor is lost.
    device->SetTextureStageState(1, d3d::D3DTSS_COLOROP, d3d::D3DTOP_MODULATE);
    null.ClearRecords();
    device->BeginScene();
    mirror.RenderSurface();
    device->EndScene();
    ASSERT_EQ(null.Draws.size(), 1u);
    EXPECT_EQ(null.Draws[0].State.StageState(1, d3d::D3DTSS_COLOROP), d3d::DWORD(d3d::D3DTOP_DISABLE));
    d3d::DWORD nextStage = 0;
    device->GetTextureStageState(1, d3d::D3DTSS_COLOROP, &nextStage);
    EXPECT_EQ(nextStage, d3d::DWORD(d3d::D3DTOP_MODULATE));

    // After a pass into part of the target the quad samples that part, texel centre to centre.
    LookFrom({0, 8, -8});
    ASSERT_EQ(mirror.BeginReflection(), 0);
    mirror.EndReflection();
    // The checks below need a pass that filled fewer rows than the target has; otherwise the
    // texture could be sampled whole.
    ASSERT_LT(mirror.ViewportHeight, mirror.TargetHeight);
    null.ClearRecords();
    device->BeginScene();
    mirror.RenderSurface();
    device->EndScene();
    ASSERT_EQ(null.Draws.size(), 1u);
    const d3d::TStateValues& state = null.Draws[0].State;
    EXPECT_EQ(state.StageState(0, d3d::D3DTSS_TEXTURETRANSFORMFLAGS), d3d::DWORD(d3d::D3DTTFF_COUNT2));
    // For two coordinates the shift stands in the third row, so u becomes u * _11 + _31 and v
    // becomes v * _22 + _32.
    const d3d::D3DMATRIX& scale = state.Transform(d3d::D3DTS_TEXTURE0);
    const TQuadPart& part = mirror.Reflected;
    const float width = mirror.TargetWidth, height = mirror.TargetHeight;
    // The edges of the part land on the centres of the first and last texel drawn. With 160 of 512
    // columns in use, U0 goes to 0.5 / 512 and U1 to 159.5 / 512, so filtering does not mix in
    // texels outside the viewport.
    EXPECT_FLOAT_EQ(part.U0 * scale._11 + scale._31, 0.5f / width);
    EXPECT_FLOAT_EQ(part.U1 * scale._11 + scale._31, (mirror.ViewportWidth - 0.5f) / width);
    EXPECT_FLOAT_EQ(part.V0 * scale._22 + scale._32, 0.5f / height);
    EXPECT_FLOAT_EQ(part.V1 * scale._22 + scale._32, (mirror.ViewportHeight - 0.5f) / height);
    // Starts at 1 so that a query that wrote nothing would be noticed.
    d3d::DWORD flags = 1;
    device->GetTextureStageState(0, d3d::D3DTSS_TEXTURETRANSFORMFLAGS, &flags);
    EXPECT_EQ(flags, 0u) << "later draws are not scaled";
    mirror.OnLostDevice();
    null.ClearRecords();
    // Without its device objects the mirror draws nothing, so the call needs no open scene.
    mirror.RenderSurface();
    EXPECT_TRUE(null.Draws.empty());
    mirror.OnResetDevice();
    EXPECT_TRUE(mirror.DeviceObjectsMade);
}

class SmallTextureMirrorTest : public testing::NullEngineTest {
protected:
    // Static, because the result goes to the base class's constructor, before this object's own
    // part exists. With 128 texels the target side comes out as 0.
    static d3d::TAdapterConfig Small() {
        d3d::TAdapterConfig config;
        config.Caps.MaxTextureWidth = config.Caps.MaxTextureHeight = 128;
        return config;
    }
    SmallTextureMirrorTest() : NullEngineTest(Small()) {}
};

TEST_F(SmallTextureMirrorTest, NoMirrorBelow256Texels) {
    // The factories are shared by the whole program. They are emptied first so that just the
    // scene's own classes are registered, and again at the end so that later tests do not find
    // them.
    engine::SceneFactories() = {};
    RegisterSceneClasses();
    const D3DXVECTOR3 p{0, 0, 0};
    EXPECT_FALSE(engine.CreateMirror({-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}, ""));
    // The refused mirror must not stay behind in the engine half made.
    EXPECT_EQ(engine.Mirror, nullptr);
    engine::SceneFactories() = {};
}

} // namespace
} // namespace scene
