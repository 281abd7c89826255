/*
 * Builds sky domes on the null engine and checks both what reaches the vertex buffer and what the
 * device records when a dome is drawn. Geometry, texture coordinates and colours are read back
 * through a buffer lock. Render states and matrices come from the recorded draw call, so a dome
 * must be rendered between BeginScene and EndScene before they can be inspected. The spin test
 * goes through the engine's scene factories instead of constructing the dome itself.
 */
#include "scene/scene_registration.h"
#include "scene/terrain/sky_dome.h"

#include "null_engine.h"

#include <cmath>
#include <cstring>

namespace scene {
namespace {

using engine::D3DXVECTOR3;

class SkyDomeTest : public testing::NullEngineTest {
protected:
    // Returns a copy, so a snapshot taken before SetTextureScale or SetColor stays comparable with
    // one taken after. A size of 0 in Lock means the whole buffer.
    std::vector<TSkyVertex> Read(TD3DSkyDome& Dome) {
        std::vector<TSkyVertex> out(size_t(Dome.VertexCount));
        void* data = nullptr;
        EXPECT_EQ(Dome.VertexBuffer->Lock(0, 0, &data, 0), d3d::S_OK);
        std::memcpy(out.data(), data, out.size() * sizeof(TSkyVertex));
        Dome.VertexBuffer->Unlock();
        return out;
    }
};

TEST_F(SkyDomeTest, OneStripOf1296VerticesDrawnWithoutDepth) {
    TD3DSkyDome dome("nowhere.jpg");
    EXPECT_EQ(dome.SkyTexture, -1) << "a missing picture";
    ASSERT_NE(dome.VertexBuffer, nullptr);
    auto& null = static_cast<d3d::TNullDevice&>(*device);
    // Lighting is switched on first so that the test can tell the two halves apart: the draw
    // itself must run with it off, and the device must have it on again afterwards.
    device->SetRenderState(d3d::D3DRS_LIGHTING, d3d::TRUE);
    device->BeginScene();
    EXPECT_EQ(dome.Render(), 1296);
    device->EndScene();
    ASSERT_EQ(null.Draws.size(), 1u);
    const d3d::TDrawRecord& draw = null.Draws[0];
    EXPECT_EQ(draw.Call.Type, d3d::D3DPT_TRIANGLESTRIP);
    // A strip of n vertices makes n - 2 triangles: 1296 - 2 = 1294.
    EXPECT_EQ(draw.Call.PrimitiveCount, 1294u);
    EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_ZENABLE), 0u);
    EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_LIGHTING), 0u);
    EXPECT_EQ(draw.State.Textures[0], nullptr) << "untextured without a picture";
    d3d::DWORD lighting = 0;
    device->GetRenderState(d3d::D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, 1u);
}

// Camera position does not move the dome: only the view's rotation applies.
TEST_F(SkyDomeTest, PoleSeenStraightAboveTheCamera) {
    TD3DSkyDome dome("sky.jpg");
    D3DXVECTOR3 eye(30, 5, -40), at(30, 5, 0), up(0, 1, 0);
    d3d::D3DXMATRIX view;
    d3d::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    device->SetTransform(d3d::D3DTS_VIEW, &view);
    device->BeginScene();
    dome.Render();
    device->EndScene();
    const d3d::TDrawRecord& draw = static_cast<d3d::TNullDevice&>(*device).Draws.at(0);
    d3d::D3DXMATRIX world(draw.State.Transform(d3d::D3DTS_WORLD)),
        seen(draw.State.Transform(d3d::D3DTS_VIEW)), both;
    // Row vectors: world comes first, then view. The camera looks level along +z, so its rotation
    // is the identity; were its position kept, the pole would land at x = -30 and z = 40 instead
    // of 0 and 0.
    d3d::D3DXMatrixMultiply(&both, &world, &seen);
    const TSkyVertex pole = Read(dome)[0];
    EXPECT_EQ(pole.Position.z, 750.0f);
    D3DXVECTOR3 p;
    d3d::D3DXVec3TransformCoord(&p, &pole.Position, &both);
    EXPECT_NEAR(p.x, 0, 1e-3f);
    EXPECT_NEAR(p.y, 65, 1e-3f);
    EXPECT_NEAR(p.z, 0, 1e-3f);
}

TEST_F(SkyDomeTest, TextureScaleAppliesToTheGeneratedCoordinates) {
    TD3DSkyDome dome("sky.jpg");
    const std::vector<TSkyVertex> generated = Read(dome);
    dome.SetTextureScale(12, 12);
    const std::vector<TSkyVertex> once = Read(dome);
    // The same scale again must not compound: a factor applied to the current coordinates would
    // give 144 times the generated ones here.
    dome.SetTextureScale(12, 12);
    const std::vector<TSkyVertex> twice = Read(dome);
    for (size_t k = 0; k < generated.size(); k += 97) {
        EXPECT_FLOAT_EQ(twice[k].Tu, once[k].Tu);
        EXPECT_FLOAT_EQ(once[k].Tu, generated[k].Tu * 12);
    }
    dome.SetTextureScale(1, 1);
    EXPECT_EQ(Read(dome)[5].Tv, generated[5].Tv);
    dome.SetColor(0xFFA0A0A0);
    EXPECT_EQ(Read(dome)[7].Color, 0xFFA0A0A0u);
    // SetColor rewrites the vertices but leaves the Color field as it was.
    EXPECT_EQ(dome.Color, 0xFFFFFFFFu);
}

// Joints between quads may span it: they have no area.
TEST_F(SkyDomeTest, NoTriangleSpansTheTextureSeam) {
    const std::vector<TSkyVertex> v = TD3DSkyDome::BuildVertices(0xFFFFFFFF);
    ASSERT_EQ(v.size(), 1296u);
    for (size_t j = 0; j + 2 < v.size(); ++j) {
        const D3DXVECTOR3 e1 = v[j + 1].Position - v[j].Position, e2 = v[j + 2].Position - v[j].Position;
        D3DXVECTOR3 normal;
        d3d::D3DXVec3Cross(&normal, &e1, &e2);
        if (d3d::D3DXVec3Length(&normal) < 1e-3f)
            continue; // the strip's joints between quads draw nothing
        // A triangle running across the seam would have one corner near 1 and another near 0, a
        // difference above the 0.9 allowed.
        for (auto [a, b] : {std::pair{j, j + 1}, {j, j + 2}, {j + 1, j + 2}})
            ASSERT_LE(std::fabs(v[a].Tu - v[b].Tu), 0.9f) << "triangle " << j;
    }
}

// The factories are global, so they are emptied before registering and again at the end. Speed
// 0.02 times a frame of 2 gives 0.04 on Rotation.y.
TEST_F(SkyDomeTest, SpinTurnsTheDomeWithTheFrameTime) {
    engine::SceneFactories() = {};
    RegisterSceneClasses();
    ASSERT_TRUE(engine.CreateSkyDome("sky.jpg"));
    auto* dome = dynamic_cast<TD3DSkyDome*>(engine.SkyDome.get());
    ASSERT_NE(dome, nullptr);
    dome->SetSpinSpeed(0.02f);
    engine.FrameTime = 2;
    dome->Update();
    EXPECT_NEAR(dome->Rotation.y, 0.04f, 1e-6f);
    engine::SceneFactories() = {};
}

} // namespace
} // namespace scene
