// Stencil shadows drawn on GL: a square hovering over a white floor under a point light
// darkens exactly the floor it hides from the light, by the quad's intensity; a caster that
// casts from its base darkens the floor as its own volume would, alone and with others; a
// shadow that runs past the edge of what its caster stands on reaches the floor below.
#include "engine/engine.h"
#include "engine_testing/engine_gl_readback.h"
#include "shadow_geometry.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_direct3d.h"

#include <gtest/gtest.h>

#include <QImage>

namespace engine {
namespace {

using namespace d3d;
using testing::TShadowGeometry;

// An unlit mesh object of one colour; it casts from its own geometry when Casts is set.
struct TColouredMesh : TD3DObject {
    TColouredMesh(int32_t index, TShadowGeometry shape, D3DCOLOR colour, bool casts)
        : TD3DObject(index, KIND_XOBJECT), geometry(std::move(shape)), colour_(colour), casts_(casts) {
        LocalBox = {geometry.Vertices[0], geometry.Vertices[0]};
        for (const D3DXVECTOR3& v : geometry.Vertices) {
            LocalBox.Min = Vec3Min(LocalBox.Min, v);
            LocalBox.Max = Vec3Max(LocalBox.Max, v);
        }
        Lighting = false;
        UpdateMatrix();
    }
    int32_t Render() override {
        struct Vertex {
            D3DXVECTOR3 p;
            D3DCOLOR colour;
        };
        std::vector<Vertex> corners;
        for (const uint16_t i : geometry.Indices)
            corners.push_back({geometry.Vertices[i], colour_});
        IDirect3DDevice9* device = Engine->Device;
        device->SetTransform(D3DTS_WORLD, &WorldMatrix);
        device->SetTexture(0, nullptr);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, geometry.Faces(), corners.data(), sizeof(Vertex));
        return int32_t(geometry.Faces());
    }
    bool CastsShadow() override {
        return casts_ && BuildShadowVolume(geometry.Vertices.data(), geometry.Indices.data(), geometry.Stride,
                                           int32_t(geometry.Faces()));
    }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, int32_t&,
                      uint8_t) override {
        return false;
    }
    int32_t GetXFileIndex() override { return -1; }

    TShadowGeometry geometry;

private:
    D3DCOLOR colour_;
    bool casts_;
};

constexpr D3DCOLOR kFloor = 0xFFFFFFFF, kSquare = 0xFFE03020;

TEST(ShadowGL, OnlyShadowedPixelsDarkenByTheIntensity) {
    struct Case {
        int32_t intensity;
        uint32_t shadowed; // 255 x (1 - intensity / 255): about 76 % and 69 % of white
        const char* picture;
    };
    InstallHeadlessGLBackend();
    for (const Case& c : {Case{60, 195, "shadow_60.png"}, Case{80, 175, "shadow_80.png"}}) {
        SCOPED_TRACE(c.intensity);
        TEngine engine;
        Engine = &engine;
        engine.InitDevice(nullptr);
        ASSERT_TRUE(engine.DeviceReady);
        ASSERT_TRUE(engine.SetShadows(true));
        if (c.intensity != TD3DShadowQuad::DefaultIntensity)
            engine.SetShadowIntensity(c.intensity);
        engine.SetProjection(0.5f, 100, D3DX_PI / 4);
        engine.SetCameraPose({0, 6, -6}, {D3DX_PI / 4, 0, 0}, true);
        const D3DCOLORVALUE white{1, 1, 1, 1};
        engine.AddEffectLight({0, 5, 0}, white, white, white, 50, 50, 50, 1);
        engine.XObjects.Append(std::make_unique<TColouredMesh>(0, testing::FlatSquare(10, 0), kFloor, false));
        engine.XObjects.Append(
            std::make_unique<TColouredMesh>(1, testing::FlatSquare(0.5f, 0), kSquare, true));
        engine.XObjects[1]->SetPosition({0, 1, 0}); // its shadow on the floor: 1.25 units wide

        ASSERT_EQ(engine.Render(), S_OK);
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        ASSERT_TRUE(testing::ReadBackBuffer(engine, pixels, width, height));
        if (const char* folder = std::getenv("ENGINE_SCREENSHOT_DIR"))
            QImage(reinterpret_cast<const uchar*>(pixels.data()), int(width), int(height),
                   QImage::Format_ARGB32)
                .save(QString(folder) + "/" + c.picture);
        D3DVIEWPORT9 viewport{0, 0, width, height, 0, 1};
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        const auto at = [&](const D3DXVECTOR3& world) {
            D3DXVECTOR3 screen;
            D3DXVec3Project(&screen, &world, &viewport, &engine.ProjectionMatrix, &engine.ViewMatrix,
                            &identity);
            return pixels[size_t(screen.y) * width + size_t(screen.x)] & 0xFFFFFF;
        };
        const uint32_t grey = c.shadowed * 0x010101;
        const auto near = [](uint32_t a, uint32_t b) {
            for (int shift = 0; shift < 24; shift += 8)
                if (std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) > 2) // blending rounds
                    return false;
            return true;
        };
        EXPECT_PRED2(near, at({0, 0, -0.3f}), grey) << "floor in the shadow";
        EXPECT_PRED2(near, at({0.4f, 0, 0.2f}), grey) << "floor in the shadow, other corner";
        EXPECT_EQ(at({3, 0, 0}), kFloor & 0xFFFFFF) << "floor in the light";
        EXPECT_EQ(at({-0.9f, 0, -0.3f}), kFloor & 0xFFFFFF) << "floor just beside the shadow";
        EXPECT_EQ(at({0, 1, 0}), kSquare & 0xFFFFFF) << "the lit square itself";
        Engine = nullptr;
    }
    InstallDirect3DBackend({});
}

// The floor's pixels of a frame with a hovering square and an L block whose shadows overlap,
// the block casting from its base or not: 1 in shadow, 0 lit, -1 not the floor.
std::vector<int> FloorShadow(bool FromBase, uint32_t& Width) {
    TEngine engine;
    Engine = &engine;
    std::vector<int> out;
    engine.InitDevice(nullptr);
    if (!engine.DeviceReady || !engine.SetShadows(true)) {
        Engine = nullptr;
        return out;
    }
    engine.SetProjection(0.5f, 100, D3DX_PI / 4);
    engine.SetCameraPose({0, 6, -6}, {D3DX_PI / 4, 0, 0}, true);
    const D3DCOLORVALUE white{1, 1, 1, 1};
    engine.AddEffectLight({0, 5, 0}, white, white, white, 50, 50, 50, 1);
    engine.XObjects.Append(std::make_unique<TColouredMesh>(0, testing::FlatSquare(10, 0), kFloor, false));
    engine.XObjects.Append(std::make_unique<TColouredMesh>(1, testing::FlatSquare(0.5f, 0), kSquare, true));
    engine.XObjects[1]->SetPosition({2.5f, 1, 0});
    engine.XObjects.Append(std::make_unique<TColouredMesh>(2, testing::LBlock(), 0xFF20A040, true));
    engine.XObjects[2]->SetPosition({1.6f, 0, -0.5f});
    engine.XObjects[2]->ShadowFromBase = FromBase;
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    if (engine.Render() == S_OK && testing::ReadBackBuffer(engine, pixels, width, height))
        for (const uint32_t pixel : pixels) {
            const uint32_t rgb = pixel & 0xFFFFFF;
            const bool grey = (rgb & 0xFF) == (rgb >> 8 & 0xFF) && (rgb & 0xFF) == (rgb >> 16 & 0xFF);
            out.push_back(!grey ? -1 : rgb == (kFloor & 0xFFFFFF) ? 0 : 1);
        }
    Width = width;
    Engine = nullptr;
    return out;
}

TEST(ShadowGL, ACasterFromItsBaseShadowsTheFloorAsItsOwnVolumeDoes) {
    InstallHeadlessGLBackend();
    uint32_t width = 0;
    const std::vector<int> own = FloorShadow(false, width), fromBase = FloorShadow(true, width);
    InstallDirect3DBackend({});
    ASSERT_EQ(own.size(), fromBase.size());
    ASSERT_FALSE(own.empty());
    // The floor in shadow is the same but for the outline's cells along the shadow's border:
    // where the two shadows overlap the counts add up, they do not cancel.
    size_t shadowed = 0, differing = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        if (own[i] < 0 || fromBase[i] < 0)
            continue;
        shadowed += size_t(own[i]);
        differing += own[i] != fromBase[i] ? 1 : 0;
    }
    EXPECT_GT(shadowed, 5000u);
    EXPECT_LT(differing, shadowed / 25) << differing << " of " << shadowed << " pixels";
}

// A block on a raised slab lit from the side: its shadow runs past the slab's edge onto the
// floor below, which must read as shadowed there, not only on the slab.
TEST(ShadowGL, AShadowPastTheSupportsEdgeFallsOnTheFloorBelow) {
    InstallHeadlessGLBackend();
    TEngine engine;
    Engine = &engine;
    engine.InitDevice(nullptr);
    ASSERT_TRUE(engine.DeviceReady);
    ASSERT_TRUE(engine.SetShadows(true));
    engine.SetProjection(0.5f, 100, D3DX_PI / 4);
    engine.SetCameraPose({0, 6, -6}, {D3DX_PI / 4, 0, 0}, true);
    const D3DCOLORVALUE white{1, 1, 1, 1};
    engine.AddEffectLight({-2, 3, 0}, white, white, white, 50, 50, 50, 1);
    engine.XObjects.Append(std::make_unique<TColouredMesh>(0, testing::FlatSquare(10, 0), kFloor, false));
    engine.XObjects.Append(std::make_unique<TColouredMesh>(1, testing::FlatSquare(1, 1), kSquare, false));
    engine.XObjects.Append(std::make_unique<TColouredMesh>(2, testing::Cube(), 0xFF20A040, true));
    engine.XObjects[2]->SetScale({0.25f, 0.25f, 0.25f});
    engine.XObjects[2]->SetPosition({0.5f, 1.25f, 0});

    ASSERT_EQ(engine.Render(), S_OK);
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    ASSERT_TRUE(testing::ReadBackBuffer(engine, pixels, width, height));
    D3DVIEWPORT9 viewport{0, 0, width, height, 0, 1};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    const auto at = [&](const D3DXVECTOR3& world) {
        D3DXVECTOR3 screen;
        D3DXVec3Project(&screen, &world, &viewport, &engine.ProjectionMatrix, &engine.ViewMatrix, &identity);
        return pixels[size_t(screen.y) * width + size_t(screen.x)] & 0xFFFFFF;
    };
    // From the light over the block's top to the floor: x 2.5 (the slab's edge's line) to 3.5.
    EXPECT_NE(at({3.0f, 0, 0}), kFloor & 0xFFFFFF) << "the floor in the block's shadow";
    EXPECT_EQ(at({3.0f, 0, 1.5f}), kFloor & 0xFFFFFF) << "the floor beside that shadow";
    Engine = nullptr;
    InstallDirect3DBackend({});
}

} // namespace
} // namespace engine
