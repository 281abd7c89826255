// The screen background: a viewport quad, tiled or stretched, and its stars.
#include "image_fixture.h"
#include "scene/images/screen_background.h"

namespace scene::testing {
namespace {

// Expected numbers in these tests follow from the back buffer size set here. The size has to be in
// place before a background is created, since the quad is laid out to it.
class ScreenBackgroundTest : public ImageTest {
protected:
    ScreenBackgroundTest() {
        engine.PresentParams.BackBufferWidth = 800;
        engine.PresentParams.BackBufferHeight = 600;
    }
    // Needs a background created earlier in the test. The cast to a reference throws std::bad_cast
    // if the engine holds an object of another class.
    TScreenBackground& Background() { return dynamic_cast<TScreenBackground&>(*engine.ScreenBackground); }
    // The draws of one frame's background.
    std::vector<d3d::TDrawRecord> Draw() {
        // Earlier records are dropped first, so the returned list holds only the draws of this one
        // Render call.
        Null().ClearRecords();
        Null().BeginScene();
        engine.ScreenBackground->Render();
        Null().EndScene();
        return Null().Draws;
    }
};

TEST_F(ScreenBackgroundTest, ATiledPictureRepeatsAtItsPixelSize) {
    struct Case {
        bool tile;
        float u, v;
    };
    // The sides differ so that swapping them would show. Tiled, the far corner's coordinates are
    // the screen size over the picture size: 800 / 256 = 3.125 and 600 / 128 = 4.6875. Stretched,
    // both are 1.
    const int32_t picture = Texture(256, 128);
    for (const Case& c : {Case{true, 3.125f, 4.6875f}, Case{false, 1, 1}}) {
        ASSERT_TRUE(CreateScreenBackground(picture, 0xFF102030, c.tile, false));
        const auto& q = Background().QuadVertices;
        // Direct3D 9 puts pixel centres at whole coordinates, so a quad covering pixels 0 to 799
        // runs from -0.5 to 799.5.
        EXPECT_FLOAT_EQ(q[3].X, 799.5f);
        EXPECT_FLOAT_EQ(q[3].Y, 599.5f);
        EXPECT_FLOAT_EQ(q[0].X, -0.5f);
        EXPECT_FLOAT_EQ(q[3].Tu, c.u) << c.tile;
        EXPECT_FLOAT_EQ(q[3].Tv, c.v) << c.tile;
        EXPECT_EQ(q[2].Diffuse, 0xFF102030u);
    }
}

TEST_F(ScreenBackgroundTest, TheQuadIsAStripAndTheStarsArePoints) {
    const int32_t picture = Texture(64, 64);
    // Both ways of drawing must give the same two draws, the quad first and the stars over it.
    for (bool buffers : {false, true}) {
        std::vector<engine::TScreenVertex> stars(3, engine::TScreenVertex{10, 10, 0.5f, 1, 0xFFFFFFFF, 0, 0});
        CreateScreenBackground(picture, 0xFFFFFFFF, false, buffers, stars);
        const std::vector<d3d::TDrawRecord> draws = Draw();
        ASSERT_EQ(draws.size(), 2u) << buffers;
        EXPECT_EQ(draws[0].Call.Type, d3d::D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(draws[0].Call.PrimitiveCount, 2u);
        EXPECT_NE(draws[0].State.Textures[0], nullptr);
        EXPECT_EQ(draws[0].State.FVF, engine::FVF_ScreenVertex);
        EXPECT_EQ(draws[1].Call.Type, d3d::D3DPT_POINTLIST);
        EXPECT_EQ(draws[1].Call.PrimitiveCount, 3u);
        // The quad is drawn straight from memory exactly when no buffers were asked for.
        EXPECT_EQ(draws[0].Call.Kind == d3d::TDrawKind::PrimitiveUP, !buffers);
    }
}

TEST_F(ScreenBackgroundTest, WithoutPictureTheQuadIsDrawnInItsColour) {
    CreateScreenBackground(-1, 0xFF0000FF, true, true);
    const std::vector<d3d::TDrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 1u) << "no stars, only the quad";
    EXPECT_EQ(draws[0].State.Textures[0], nullptr);
    EXPECT_FLOAT_EQ(Background().QuadVertices[3].Tu, 1) << "tiling needs a picture";
}

TEST_F(ScreenBackgroundTest, TheStatesAroundTheBackgroundAreRestored) {
    CreateScreenBackground(-1, 0xFF0000FF, false, false);
    d3d::D3DXMATRIX view;
    // A view other than identity, so that a background leaving its own view behind would be
    // noticed.
    d3d::D3DXMatrixTranslation(&view, 1, 2, 3);
    device->SetTransform(d3d::D3DTS_VIEW, &view);
    device->SetRenderState(d3d::D3DRS_LIGHTING, d3d::TRUE);
    const std::vector<d3d::TDrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    d3d::D3DXMATRIX after;
    device->GetTransform(d3d::D3DTS_VIEW, &after);
    EXPECT_EQ(after, view);
    d3d::DWORD value = 0;
    device->GetRenderState(d3d::D3DRS_LIGHTING, &value);
    EXPECT_EQ(value, 1u);
    // This test sets no depth state itself; 1 has to be in force again once the background is
    // drawn.
    device->GetRenderState(d3d::D3DRS_ZENABLE, &value);
    EXPECT_EQ(value, 1u);
}

TEST_F(ScreenBackgroundTest, BuffersGoWithTheDeviceAndComeBackOnReset) {
    CreateScreenBackground(-1, 0xFF0000FF, false, true);
    engine.ScreenBackground->OnLostDevice();
    EXPECT_EQ(Draw()[0].Call.Kind, d3d::TDrawKind::PrimitiveUP) << "drawn from memory meanwhile";
    // The width changes between loss and reset, so the quad must be laid out anew and not just
    // uploaded again: its right edge moves to 400 - 0.5 = 399.5.
    engine.PresentParams.BackBufferWidth = 400;
    engine.ScreenBackground->OnResetDevice();
    EXPECT_EQ(Draw()[0].Call.Kind, d3d::TDrawKind::Primitive);
    EXPECT_FLOAT_EQ(Background().QuadVertices[1].X, 399.5f);
}

} // namespace
} // namespace scene::testing
