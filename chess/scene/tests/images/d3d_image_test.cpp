/*
 * Checks TD3DImage, a textured quad that can animate, move, spin, change size and colour, face the
 * camera and be hit by a ray. Update advances these by the scripted frame time, UpdateMatrix
 * brings the matrices and bounds up to date, and Render draws either at once or, when the owner
 * draws the states, into a batch that EndRender sends. Results are read from the image's fields,
 * from GetVertex or from the draws the null device recorded. Device states are set to telltale
 * values before a draw, so that both applying and restoring them show.
 */
#include "scene/images/colour_value.h"
#include "scene/images/d3d_image.h"

#include "engine/global_math.h"

#include "image_fixture.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace scene {
namespace {

using engine::D3DXVECTOR3;
using testing::ExpectVector;
using testing::SlopeTerrain;

constexpr float kPi = std::numbers::pi_v<float>;

// Helpers that build an image, place the camera and record one draw. The images start without an
// animation, so a test that needs a picture adds one itself.
class D3DImageTest : public testing::ImageTest {
protected:
    // A still 1 x 1 image of ARGB colour Colour at Position.
    std::unique_ptr<TD3DImage> Image(D3DXVECTOR3 Position = {0, 0, 0}, uint8_t BlendMode = BLEND_OPAQUE,
                                     uint8_t Alignment = ALIGN_CENTRE, uint8_t Billboard = BILLBOARD_NONE,
                                     float Width = 1, float Height = 1, D3DCOLOR Colour = 0xFFFFFFFF) {
        return std::make_unique<TD3DImage>(0, Width, Height, Position, D3DXVECTOR3(0, 0, 0), 0, false, false,
                                           Billboard, Colour, BlendMode, Alignment, engine::KIND_IMAGE);
    }
    void CameraAt(const D3DXVECTOR3& Position) {
        // The current slot may be empty, and a billboard needs a camera to turn to.
        if (!engine.Cameras[engine.CurrentCamera])
            engine.CurrentCamera = engine.AddCamera();
        engine.Cameras[engine.CurrentCamera]->Position = Position;
    }
    // Draws the image once in a scene; the draw record.
    d3d::TDrawRecord Draw(TD3DImage& Image) {
        // Earlier draws are dropped first, so the record returned belongs to this image alone.
        Null().ClearRecords();
        device->BeginScene();
        EXPECT_EQ(Image.Render(), 4);
        device->EndScene();
        EXPECT_EQ(Null().Draws.size(), 1u);
        // With nothing recorded an empty record comes back, so the caller's checks fail without
        // reading the end of an empty list.
        return Null().Draws.empty() ? d3d::TDrawRecord{} : Null().Draws.back();
    }
};

TEST_F(D3DImageTest, AlignmentPlacesTheQuadAroundItsOrigin) {
    // The names say where the quad lies as seen from its position: ALIGN_LEFT with width 2 at x 10
    // covers 8 to 10. The unknown value 99 falls back to the centre.
    struct Case {
        uint8_t alignment;
        float minX, maxX, minY, maxY;
    };
    // Width 2, height 4, at (10, 0, 0).
    for (const Case& c :
         {Case{ALIGN_CENTRE, 9, 11, -2, 2}, Case{ALIGN_LEFT, 8, 10, -2, 2}, Case{ALIGN_RIGHT, 10, 12, -2, 2},
          Case{ALIGN_ABOVE, 9, 11, 0, 4}, Case{ALIGN_BELOW, 9, 11, -4, 0}, Case{99, 9, 11, -2, 2}}) {
        SCOPED_TRACE(int(c.alignment));
        auto image = Image({10, 0, 0}, BLEND_OPAQUE, c.alignment, BILLBOARD_NONE, 2, 4);
        ExpectVector(image->WorldBox.Min, {c.minX, c.minY, 0});
        ExpectVector(image->WorldBox.Max, {c.maxX, c.maxY, 0});
        engine::TVertexNormColTex v0, v3;
        image->GetVertex(0, v0);
        image->GetVertex(3, v3);
        // Corner 0 is the lower left and corner 3 the upper right. The normal points to -z, the
        // side the quad shows.
        EXPECT_EQ(v0.Tv, 1);
        EXPECT_EQ(v3.Tu, 1);
        EXPECT_EQ(v0.NZ, -1);
        EXPECT_EQ(v0.Diffuse, 0xFFFFFFFFu);
    }
    // An index past the four corners yields a vertex of zeros and does not read beyond the quad.
    engine::TVertexNormColTex none;
    Image()->GetVertex(4, none);
    EXPECT_EQ(none.X, 0);
    EXPECT_EQ(none.Diffuse, 0u);
}

TEST_F(D3DImageTest, GridFrameSetsTheCellsTextureCoordinates) {
    auto image = Image();
    ASSERT_EQ(image->AddAnimation(Texture(128, 64), ANIM_STILL, 5, 8, 4, 2), 0);
    // Frame 5 of a 4 x 2 grid is column 1, row 1, so the cell spans 0.25 to 0.5 in u and 0.5 to 1
    // in v. Writing Frame does not raise Changed; Update sees it because a new animation starts
    // with it raised.
    image->Animation(0)->Frame = 5;
    image->Update();
    engine::TVertexNormColTex v[4];
    for (int16_t i = 0; i < 4; ++i)
        image->GetVertex(i, v[i]);
    EXPECT_FLOAT_EQ(v[0].Tu, 0.25f);
    EXPECT_FLOAT_EQ(v[0].Tv, 1.0f);
    EXPECT_FLOAT_EQ(v[1].Tv, 0.5f);
    EXPECT_FLOAT_EQ(v[3].Tu, 0.5f);
    EXPECT_FLOAT_EQ(v[3].Tv, 0.5f);
    EXPECT_FALSE(image->Animation(0)->Changed) << "cleared once shown";

    image->SetTextureRepeat(2, 1);
    // Changed was cleared by the last Update and is raised by hand, so that the coordinates are
    // written again: the right edge goes from 0.5 to 0.5 x 2 = 1.
    image->Animation(0)->Changed = true;
    image->Update();
    image->GetVertex(3, v[3]);
    EXPECT_FLOAT_EQ(v[3].Tu, 1.0f) << "the repeat stretches the cell";
}

TEST_F(D3DImageTest, AddAnimationRefusesWhatCannotShow) {
    auto image = Image();
    const int32_t picture = Texture(64, 64);
    EXPECT_EQ(image->AddAnimation(picture, ANIM_LOOP, 5, 4, 2, 2), 0);
    EXPECT_EQ(image->TextureIndex, picture);
    // A refusal returns -1 and leaves the count and the shown picture as they were, so callers can
    // go on with the animations that were accepted.
    EXPECT_EQ(image->AddAnimation(-1, ANIM_LOOP, 5, 1, 1, 1), -1) << "a picture that did not load";
    EXPECT_EQ(image->AddAnimation(picture, ANIM_LOOP, 5, 200, 20, 10), -1) << "more than 128 frames";
    EXPECT_EQ(image->AddAnimation(picture, ANIM_LOOP, 300, 1, 1, 1), -1) << "speed past a signed byte";
    EXPECT_EQ(image->AnimationCount(), 1);
    EXPECT_EQ(image->TextureIndex, picture);
    // One animation is already there, so 127 more fill the list to its limit of 128.
    for (int i = 1; i < 128; ++i)
        image->AddAnimation(picture, ANIM_STILL, 5, 1, 1, 1);
    EXPECT_EQ(image->AddAnimation(picture, ANIM_STILL, 5, 1, 1, 1), -1) << "129th animation";
}

TEST_F(D3DImageTest, SetAlphaSwitchesAnOpaqueImageToAlphaBlending) {
    auto image = Image();
    EXPECT_FALSE(image->NeedsBlending());
    image->SetAlpha(0.5f);
    // An opaque image ignores alpha when drawn, so setting it has to change the blend mode too.
    EXPECT_EQ(image->BlendMode, BLEND_ALPHA);
    EXPECT_TRUE(image->NeedsBlending());
    EXPECT_EQ(image->BaseColor.a, 0.5f) << "remembered";
    engine::TVertexNormColTex v;
    image->GetVertex(2, v);
    // 0.5 x 255 = 127.5 rounds up to 128. The vertex colour serves unlit drawing and the material
    // lit drawing, so both must carry the new alpha.
    EXPECT_EQ(v.Diffuse >> 24, 128u);
    EXPECT_EQ(image->Material.Diffuse.a, 0.5f);
    image->SetAlpha(7);
    EXPECT_EQ(image->Color.a, 1.0f) << "clamped";
    // Going back to full alpha does not make the image opaque again; it still counts as one that
    // needs blending.
    EXPECT_EQ(image->BlendMode, BLEND_ALPHA) << "kept";
}

TEST_F(D3DImageTest, ColourConversionClampsAndRounds) {
    // The members are in the order r, g, b, a while the packed value is ARGB: red 0.5 becomes 80,
    // green 2 is cut to FF and blue -1 to 00.
    EXPECT_EQ(ColorValueToARGB({0.5f, 2, -1, 1}), 0xFF80FF00u);
    EXPECT_EQ(ColorValueToARGB({1.0f / 255, 0, 0, 0}), 0x00010000u);
    const D3DCOLORVALUE c = ARGBToColorValue(0x80FF0000);
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255);
}

TEST_F(D3DImageTest, EachBlendModeDrawsWithItsStatesAndRestoresTheDevice) {
    struct Case {
        uint8_t mode;
        d3d::DWORD blend, source, destination, alphaTest, depthWrite, addressU;
    };
    const int32_t picture = Texture(16, 16);
    for (const Case& c :
         {Case{BLEND_OPAQUE, 0, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ZERO, 0, 1, d3d::D3DTADDRESS_CLAMP},
          Case{BLEND_ALPHA, 1, d3d::D3DBLEND_SRCALPHA, d3d::D3DBLEND_INVSRCALPHA, 1, 0,
               d3d::D3DTADDRESS_CLAMP},
          Case{BLEND_ADDITIVE, 1, d3d::D3DBLEND_ONE, d3d::D3DBLEND_ONE, 1, 0, d3d::D3DTADDRESS_CLAMP}}) {
        SCOPED_TRACE(int(c.mode));
        auto image = Image({0, 0, 0}, c.mode);
        image->AddAnimation(picture, ANIM_STILL, 5, 1, 1, 1);
        // None of the three modes uses this source blend. Blending is switched on as well, so the
        // opaque mode has to switch it off itself and give it back afterwards.
        device->SetRenderState(d3d::D3DRS_SRCBLEND, d3d::D3DBLEND_DESTCOLOR);
        device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, d3d::TRUE);
        device->SetRenderState(d3d::D3DRS_CULLMODE, d3d::D3DCULL_CW);
        const d3d::TDrawRecord draw = Draw(*image);
        EXPECT_EQ(draw.Call.Type, d3d::D3DPT_TRIANGLESTRIP);
        EXPECT_EQ(draw.Call.PrimitiveCount, 2u);
        // Position, normal, diffuse and one texture pair: 12 + 12 + 4 + 8 bytes, matching the FVF
        // code checked next.
        EXPECT_EQ(draw.Call.UserStride, 36u);
        EXPECT_EQ(draw.State.FVF, 0x152u);
        EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_ALPHABLENDENABLE), c.blend);
        EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_SRCBLEND), c.source);
        EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_DESTBLEND), c.destination);
        EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_ZWRITEENABLE), c.depthWrite);
        EXPECT_EQ(draw.State.SamplerState(0, d3d::D3DSAMP_ADDRESSU), c.addressU);
        EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_LIGHTING), 0u);
        // A one-sided image leaves culling as the device had it instead of choosing a side.
        EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_CULLMODE), d3d::DWORD(d3d::D3DCULL_CW)) << "one-sided";
        EXPECT_NE(draw.State.Textures[0], nullptr);
        // For the opaque mode these states are left unchecked, so its alphaTest entry in the table
        // is not compared.
        if (c.mode != BLEND_OPAQUE) {
            EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_ALPHATESTENABLE), c.alphaTest);
            EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_ALPHAREF), 8u);
            EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_STENCILENABLE), 0u);
        }
        if (c.mode == BLEND_ALPHA) {
            // Texture alpha is combined with the vertex alpha; without it SetAlpha would not show
            // on a textured quad.
            EXPECT_EQ(draw.State.StageState(0, d3d::D3DTSS_ALPHAARG2), d3d::D3DTA_DIFFUSE);
        }
        d3d::DWORD source = 0, blend = 0;
        device->GetRenderState(d3d::D3DRS_SRCBLEND, &source);
        device->GetRenderState(d3d::D3DRS_ALPHABLENDENABLE, &blend);
        EXPECT_EQ(source, d3d::DWORD(d3d::D3DBLEND_DESTCOLOR)) << "restored";
        EXPECT_EQ(blend, 1u) << "restored";
    }
}

TEST_F(D3DImageTest, TwoSidedRepeatedAndOwnerDrawnStates) {
    auto image = std::make_unique<TD3DImage>(0, 1.0f, 1.0f, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0), 0,
                                             false, true, BILLBOARD_NONE, 0xFFFFFFFF, BLEND_ALPHA,
                                             ALIGN_CENTRE, engine::KIND_PARTICLESYSTEM);
    // Repeating in u alone needs wrapping in u alone. v stays clamped, which keeps the opposite
    // edge from bleeding in when the texture is filtered.
    image->SetTextureRepeat(3, 1);
    device->SetRenderState(d3d::D3DRS_CULLMODE, d3d::D3DCULL_CCW);
    d3d::TDrawRecord draw = Draw(*image);
    EXPECT_EQ(draw.State.RenderState(d3d::D3DRS_CULLMODE), d3d::DWORD(d3d::D3DCULL_NONE));
    EXPECT_EQ(draw.State.SamplerState(0, d3d::D3DSAMP_ADDRESSU), d3d::DWORD(d3d::D3DTADDRESS_WRAP));
    EXPECT_EQ(draw.State.SamplerState(0, d3d::D3DSAMP_ADDRESSV), d3d::DWORD(d3d::D3DTADDRESS_CLAMP));
    d3d::DWORD cull = 0;
    device->GetRenderState(d3d::D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, d3d::DWORD(d3d::D3DCULL_CCW));

    // A particle system brackets many draws itself: Render leaves the states alone, and the
    // quads are drawn together under the bracket's states before they are restored.
    image->OwnerDrawsStates = true;
    // Blending is off outside the bracket, on in the recorded draw and off again after EndRender,
    // which shows that the batch is sent before the states are restored.
    device->SetRenderState(d3d::D3DRS_ALPHABLENDENABLE, d3d::FALSE);
    Null().ClearRecords();
    device->BeginScene();
    image->BeginRender();
    EXPECT_EQ(image->Render(), 4);
    EXPECT_EQ(image->Render(), 4);
    // Render has only collected so far. The two quads go out together as one draw of four
    // triangles.
    EXPECT_TRUE(Null().Draws.empty());
    image->EndRender();
    device->EndScene();
    ASSERT_EQ(Null().Draws.size(), 1u);
    EXPECT_EQ(Null().Draws[0].Call.PrimitiveCount, 4u);
    EXPECT_EQ(Null().Draws[0].State.RenderState(d3d::D3DRS_ALPHABLENDENABLE), 1u);
    d3d::DWORD blend = 1;
    device->GetRenderState(d3d::D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(blend, 0u);
}

TEST_F(D3DImageTest, OwnerDrawnQuadsAreCollectedInWorldSpaceAndSplitWhereTheTextureChanges) {
    auto image = Image({0, 0, 0}, BLEND_ADDITIVE, ALIGN_CENTRE, BILLBOARD_NONE, 2, 4);
    image->OwnerDrawsStates = true;
    // Equal in size but separate textures, so the split below depends on the texture itself.
    const int32_t a = Texture(4, 4), b = Texture(4, 4);
    // Three quads: two with texture a (the second moved and recoloured), one with b.
    const auto place = [&](const D3DXVECTOR3& At, D3DCOLOR Colour, int32_t Picture) {
        // One image plays several particles in turn. UpdateMatrix has to come before Render,
        // because Render takes the corners through the matrix as it is then; later changes must
        // not move quads already collected.
        image->SetPosition(At);
        image->SetColorARGB(Colour, false);
        image->SetTexture(Picture);
        image->UpdateMatrix();
        EXPECT_EQ(image->Render(), 4);
    };
    Null().ClearRecords();
    device->BeginScene();
    image->BeginRender();
    place({10, 0, 0}, 0xFF112233, a);
    place({0, 5, 1}, 0x80445566, a);
    place({0, 0, 0}, 0xFFFFFFFF, b);
    image->EndRender();
    device->EndScene();

    // Quads in a row with the same texture share a draw, so a, a, b gives two: four triangles,
    // then two.
    ASSERT_EQ(Null().Draws.size(), 2u);
    const d3d::TDrawRecord &first = Null().Draws[0], &second = Null().Draws[1];
    EXPECT_EQ(first.Call.Type, d3d::D3DPT_TRIANGLELIST);
    EXPECT_EQ(first.Call.PrimitiveCount, 4u);
    EXPECT_EQ(first.State.Textures[0], engine.Textures[a]->Texture);
    EXPECT_EQ(second.Call.PrimitiveCount, 2u);
    EXPECT_EQ(second.State.Textures[0], engine.Textures[b]->Texture);
    d3d::D3DXMATRIX identity;
    d3d::D3DXMatrixIdentity(&identity);
    const d3d::D3DMATRIX& world = first.State.Transforms[size_t(d3d::TransformSlot(d3d::D3DTS_WORLD))];
    // With the corners already in world space, any other world matrix would move them a second
    // time.
    EXPECT_EQ(std::memcmp(&world, &identity, sizeof world), 0) << "corners are placed on the CPU";
    EXPECT_EQ(first.State.RenderState(d3d::D3DRS_LIGHTING), 0u);

    // Corners of the strip 0 1 2 3 (lower left, upper left, lower right, upper right) become
    // the triangles 0 1 2 and 2 1 3, in world space, each quad in its own colour.
    ASSERT_EQ(first.UserVertices.size(), 12 * sizeof(engine::TVertexNormColTex));
    const auto* v = reinterpret_cast<const engine::TVertexNormColTex*>(first.UserVertices.data());
    struct Corner {
        float x, y, z;
        D3DCOLOR colour;
    };
    // The first quad is 2 x 4 around (10, 0, 0), hence x 9 to 11 and y -2 to 2. The second is
    // around (0, 5, 1), hence x -1 to 1, y 3 to 7 and z 1.
    const Corner expected[12] = {
        {9, -2, 0, 0xFF112233}, {9, 2, 0, 0xFF112233},  {11, -2, 0, 0xFF112233}, {11, -2, 0, 0xFF112233},
        {9, 2, 0, 0xFF112233},  {11, 2, 0, 0xFF112233}, {-1, 3, 1, 0x80445566},  {-1, 7, 1, 0x80445566},
        {1, 3, 1, 0x80445566},  {1, 3, 1, 0x80445566},  {-1, 7, 1, 0x80445566},  {1, 7, 1, 0x80445566},
    };
    for (size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ExpectVector(D3DXVECTOR3(v[i].X, v[i].Y, v[i].Z), {expected[i].x, expected[i].y, expected[i].z});
        EXPECT_EQ(v[i].Diffuse, expected[i].colour);
    }
}

TEST_F(D3DImageTest, LostDeviceReleasesTheStateBlocksAndResetRecordsThemAgain) {
    auto image = Image({0, 0, 0}, BLEND_ADDITIVE);
    // State blocks belong to the device and must be released before it can be reset. Until they
    // are recorded again the image still draws, but under whatever states the device has, here a
    // destination blend of zero.
    EXPECT_EQ(image->OnLostDevice(), 0);
    device->SetRenderState(d3d::D3DRS_DESTBLEND, d3d::D3DBLEND_ZERO);
    EXPECT_EQ(Draw(*image).State.RenderState(d3d::D3DRS_DESTBLEND), d3d::DWORD(d3d::D3DBLEND_ZERO))
        << "no blocks: nothing applied";
    // Recording again brings back the additive mode's destination blend of one.
    EXPECT_EQ(image->OnResetDevice(), 0);
    EXPECT_EQ(Draw(*image).State.RenderState(d3d::D3DRS_DESTBLEND), d3d::DWORD(d3d::D3DBLEND_ONE));
}

TEST_F(D3DImageTest, BillboardsFaceTheCamera) {
    // Turning: the camera on +x; the quad's normal (0, 0, -1) turns towards it.
    auto turning = Image({0, 0, 0}, BLEND_OPAQUE, ALIGN_CENTRE, BILLBOARD_TURN);
    CameraAt({10, 0, 0});
    // Update only marks the matrix as out of date for a billboard; the turn itself is made in
    // UpdateMatrix.
    turning->Update();
    EXPECT_TRUE(turning->MatrixDirty);
    turning->UpdateMatrix();
    // A yaw of -90 degrees takes the normal (0, 0, -1) to (1, 0, 0), towards the camera.
    EXPECT_NEAR(turning->Rotation.y, -kPi / 2, 1e-5f);
    D3DXVECTOR3 normal = engine::Vec3TransformNormal({0, 0, -1}, turning->RotationMatrix);
    ExpectVector(normal, {1, 0, 0});

    // Straight along the image's x line: the yaw stays, the matrix and bounds follow the move.
    CameraAt({0, 0, -10});
    // Position is written directly and no Update follows, so UpdateMatrix has to notice the move
    // by itself. Camera and image share x 0, which leaves the yaw at its last value.
    turning->Position = {0, 0, 5};
    turning->UpdateMatrix();
    EXPECT_NEAR(turning->Rotation.y, -kPi / 2, 1e-5f);
    EXPECT_NEAR(turning->WorldMatrix._43, 5, 1e-5f);
    // Turned by 90 degrees, the quad's width of 1 lies along z, so the box reaches 5 + 0.5.
    EXPECT_NEAR(turning->WorldBox.Max.z, 5.5f, 1e-5f);

    // Tilting: a camera above and in front tips the quad back by 45 degrees.
    auto tilting = Image({0, 0, 0}, BLEND_OPAQUE, ALIGN_CENTRE, BILLBOARD_TILT);
    CameraAt({0, 10, -10});
    tilting->UpdateMatrix();
    // The camera is 10 up and 10 in front, so the angle is 45 degrees, taken about x alone; the
    // yaw stays 0.
    EXPECT_NEAR(tilting->Rotation.x, kPi / 4, 1e-5f);
    normal = engine::Vec3TransformNormal({0, 0, -1}, tilting->RotationMatrix);
    ExpectVector(normal, {0, std::sqrt(0.5f), -std::sqrt(0.5f)});
    EXPECT_EQ(tilting->Rotation.y, 0);
}

TEST_F(D3DImageTest, FinishedOneShotReturnsToTheFirstAnimationOrHides) {
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide);
        auto image = Image();
        const int32_t still = Texture(16, 16), burst = Texture(64, 16);
        image->AddAnimation(still, ANIM_STILL, 5, 1, 1, 1);
        // Two frames at speed 5 with steps of 0.25 s: the first Update shows frame 1, and the
        // second finds the end and reports it.
        image->AddAnimation(burst, ANIM_ONCE_REPORT, 5, 2, 2, 1);
        image->SetHideWhenFinished(hide);
        image->SelectAnimation(1);
        FrameTime(0.25f);
        image->Update();
        EXPECT_EQ(image->TextureIndex, burst);
        EXPECT_EQ(image->Animation(1)->Frame, 1);
        image->Update();
        EXPECT_EQ(image->CurrentAnimation, hide ? 1 : 0);
        EXPECT_EQ(image->Visible, !hide);
        // A hidden image stays on its finished animation and picture; otherwise the first
        // animation takes over with its own picture.
        EXPECT_EQ(image->TextureIndex, hide ? burst : still);
    }
}

TEST_F(D3DImageTest, AWrappedLoopMaySwitchToTheThirdOrFourthAnimation) {
    // The first number must exceed 80 for a switch: 80 stays, 81 goes to index 2. With four
    // animations a second number picks between index 2 for 0 and index 3 for 1. With two there is
    // nothing to switch to, even at 99.
    struct Case {
        int animations;
        std::deque<float> numbers;
        int expected;
    };
    for (const Case& c :
         {Case{3, {80}, 0}, Case{3, {81}, 2}, Case{4, {99, 1}, 3}, Case{4, {99, 0}, 2}, Case{2, {99}, 0}}) {
        SCOPED_TRACE(c.animations);
        auto image = Image();
        image->AddAnimation(Texture(32, 16), ANIM_LOOP, 5, 2, 2, 1);
        for (int i = 1; i < c.animations; ++i)
            image->AddAnimation(Texture(16, 16), ANIM_LOOP, 5, 1, 1, 1);
        FrameTime(0.25f);
        image->Update();
        // The numbers are set after the first Update, which only goes from frame 0 to 1, so they
        // are there for the wrap.
        random.Numbers = c.numbers;
        image->Update(); // wraps
        EXPECT_EQ(image->CurrentAnimation, c.expected);
    }
}

TEST_F(D3DImageTest, StraightMoveStopsAfterOvershootingAndIsRemovedOnlyWhenAsked) {
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove);
        auto image = Image();
        // Speed 4 at 0.2 s moves 0.8 a step.
        image->StartMoveTo({1, 0, 0}, remove, 4, 0);
        FrameTime(0.2f);
        image->Update();
        ExpectVector(image->Position, {0.8f, 0, 0});
        image->Update();
        ExpectVector(image->Position, {1.6f, 0, 0}, 1e-4f);
        EXPECT_TRUE(image->Move.Active) << "the overshoot is found at the next step";
        EXPECT_FALSE(image->Expired);
        // The third step finds that the target at 1 was passed and ends the move, but still makes
        // its own 0.8, so the image rests at 2.4 and is not put back on the target. Expired is
        // raised here when removal was asked for.
        image->Update();
        EXPECT_FALSE(image->Move.Active);
        ExpectVector(image->Position, {2.4f, 0, 0}, 1e-4f);
        EXPECT_EQ(image->Expired, remove);
    }
}

TEST_F(D3DImageTest, MoveFollowsTheTerrainBelowItWhereThereIsOne) {
    engine.Terrains.Append(std::make_unique<SlopeTerrain>());
    auto image = Image({-2, 7, 0});
    // Speed 1 at 1 s a step takes x from -2 to -1, 0 and 1. The height stays 7 where no terrain
    // lies below and is taken from the terrain once there is one.
    image->StartMoveTo({20, 7, 0}, false, 1, 0);
    image->SetFollowTerrain(true);
    FrameTime(1);
    image->Update();
    ExpectVector(image->Position, {-1, 7, 0}); // no terrain at x -1
    image->Update();
    image->Update();
    ExpectVector(image->Position, {1, 0.5f, 0});
    image->SetFollowTerrain(false);
    image->Update();
    // With following switched off the last height is kept; it neither goes on along the slope nor
    // returns to 7.
    ExpectVector(image->Position, {2, 0.5f, 0});
}

TEST_F(D3DImageTest, SpinTurnsByTheFrameTime) {
    auto image = Image();
    // The first vector is the speed and the second its change per second. A step turns by the old
    // speed and then raises it: 1 x 0.5, then 1.5 x 0.5.
    image->StartSpin({0, 1, 0}, {0, 1, 0});
    FrameTime(0.5f);
    image->Update();
    image->Update();
    EXPECT_NEAR(image->Rotation.y, 0.5f + 0.75f, 1e-5f);
}

TEST_F(D3DImageTest, SizeEffects) {
    struct Case {
        // Width 2 with the factors 0.5 and 2 runs between 1 and 4. Growing gives 3, then 4, and
        // the third step, which would go past 4, ends the effect at the limit; reaching the limit
        // exactly does not end it yet. Shrinking reaches 1 in one step and ends in the second. A
        // pulse turns round at the limit and keeps its effect number.
        const char* name;
        uint8_t effect, pulse;
        int steps;
        float width; // of the 2-wide image after the steps
        uint8_t effectAfter, pulseAfter;
        bool expired;
    };
    // Base width 2, factors 0.5 to 2, rate 5 at 0.1 s: a step changes the width by 1.
    const Case cases[] = {
        {"grow, stay", 1, 0, 3, 4, 0, 0, false},
        {"grow, back", 2, 0, 3, 2, 0, 0, false},
        {"grow, remove", 3, 0, 3, 4, 0, 0, true},
        {"still growing", 1, 0, 1, 3, 1, 0, false},
        {"shrink, stay", 5, 0, 2, 1, 0, 0, false},
        {"shrink, back", 6, 0, 2, 2, 0, 0, false},
        {"shrink, remove", 7, 0, 2, 1, 0, 0, true},
        {"pulse turns up", 8, PULSE_DOWN, 2, 1, 8, PULSE_UP, false},
        {"pulse turns down", 8, PULSE_UP, 3, 4, 8, PULSE_DOWN, false},
        {"pulse without direction", 8, 0, 3, 2, 8, 0, false},
    };
    FrameTime(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image({0, 0, 0}, BLEND_OPAQUE, ALIGN_CENTRE, BILLBOARD_NONE, 2, 2);
        image->SetSizeEffect(c.effect, 0.5f, 2, 5);
        // Set after SetSizeEffect, so that the direction of the case is the one in force when the
        // steps begin.
        image->SizePulse = c.pulse;
        for (int i = 0; i < c.steps; ++i)
            image->Update();
        EXPECT_NEAR(image->Scale.x, c.width, 1e-5f);
        EXPECT_EQ(image->SizeEffect, c.effectAfter);
        EXPECT_EQ(image->SizePulse, c.pulseAfter);
        EXPECT_EQ(image->Expired, c.expired);
    }
    auto random = Image({0, 0, 0}, BLEND_OPAQUE, ALIGN_CENTRE, BILLBOARD_NONE, 2, 2);
    random->SetSizeEffect(9, 0.5f, 2, 5);
    // The local image hides the fixture's random source of the same name, hence this->. The draw
    // 0.5 lies halfway between the factors: 0.5 + 0.5 x 1.5 = 1.25.
    this->random.Numbers = {0.5f};
    random->Update();
    EXPECT_FLOAT_EQ(random->Scale.x, 2 * 1.25f);
    random->UpdateMatrix();
    // The box reaches half the new width of 2.5.
    EXPECT_FLOAT_EQ(random->WorldBox.Max.x, 1.25f) << "the matrix follows the size";
}

TEST_F(D3DImageTest, ColourEffects) {
    // Fade 0 is black and 1 is white. One step from 0 gives 0.5, and 127.5 rounds to 80 in hex.
    // Going up, 0.5 and 1 are still within range and the third step passes the end; starting from
    // 1 downwards the same happens below 0. A pulse from 0.75 would reach 1.25 and is held at
    // white, and without a direction the base red stays.
    struct Case {
        const char* name;
        uint8_t effect, pulse;
        float fadePos;
        int steps;
        D3DCOLOR colour;
        uint8_t effectAfter;
        bool expired;
    };
    // From black to white, rate 5 at 0.1 s: a step moves the fade by 0.5; the base is red.
    const Case cases[] = {
        {"towards white", 1, 0, 0, 1, 0xFF808080, 1, false},
        {"past white, stay", 1, 0, 0, 3, 0xFFFFFFFF, 0, false},
        {"past white, back to the base", 2, 0, 0, 3, 0xFFFF0000, 0, false},
        {"past white, removed", 3, 0, 0, 3, 0xFFFFFFFF, 0, true},
        {"back below black, base", 6, 0, 1, 3, 0xFFFF0000, 0, false},
        {"back below black, removed", 7, 0, 1, 3, 0xFF000000, 0, true},
        {"pulse up turns at white", 8, PULSE_UP, 0.75f, 1, 0xFFFFFFFF, 8, false},
        {"pulse without direction", 8, 0, 0.5f, 2, 0xFFFF0000, 8, false},
    };
    FrameTime(0.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = Image({0, 0, 0}, BLEND_OPAQUE, ALIGN_CENTRE, BILLBOARD_NONE, 1, 1, 0xFFFF0000);
        image->SetColorEffect(c.effect, {0, 0, 0, 1}, {1, 1, 1, 1}, 5);
        image->ColorPulse = c.pulse;
        // The fade position is set after SetColorEffect, as the backward cases have to start from
        // white.
        image->FadePos = c.fadePos;
        for (int i = 0; i < c.steps; ++i)
            image->Update();
        engine::TVertexNormColTex v;
        image->GetVertex(1, v);
        EXPECT_EQ(v.Diffuse, c.colour);
        EXPECT_EQ(image->ColorEffect, c.effectAfter);
        EXPECT_EQ(image->Expired, c.expired);
        EXPECT_EQ(image->BaseColor.r, 1) << "effects do not change the remembered colour";
    }
}

TEST_F(D3DImageTest, RayHitsTheQuadInModelSpace) {
    auto image = Image({0, 0, 5}, BLEND_OPAQUE, ALIGN_CENTRE, BILLBOARD_NONE, 2, 2);
    float u = 0, v = 0, distance = 0;
    D3DXVECTOR3 hit, front;
    uint8_t flag = 9;
    // The second argument is a point on the ray and not a direction: the ray runs straight along z
    // from 0 to 10 and meets the quad at z 5.
    ASSERT_TRUE(image->IntersectRay({0.5f, 0.5f, 0}, {0.5f, 0.5f, 10}, u, v, distance, hit, front, flag));
    EXPECT_EQ(flag, 0);
    // The hit is in the unscaled quad's own space, so x 0.5 on a quad 2 wide becomes 0.25. The
    // distance is in world units.
    ExpectVector(hit, {0.25f, 0.25f, 0});
    EXPECT_NEAR(distance, 5, 1e-4f);
    // The last point lies slightly before the quad: 0.9 x 5 = 4.5 along the ray.
    EXPECT_NEAR(front.z, 4.5f, 1e-4f) << "0.9 of the way, in world space";
    EXPECT_NEAR(front.x, 0.5f, 1e-4f);

    // The quad ends at x 1, so 1.5 misses. A miss leaves the distance of the previous hit in
    // place, so callers must look at the result first.
    EXPECT_FALSE(image->IntersectRay({1.5f, 0, 0}, {1.5f, 0, 10}, u, v, distance, hit, front, flag))
        << "beside";
    EXPECT_NEAR(distance, 5, 1e-4f) << "untouched by a miss";
    EXPECT_TRUE(image->IntersectRay({0.9f, 0.9f, 0}, {0.9f, 0.9f, 10}, u, v, distance, hit, front, flag))
        << "the second triangle";
}

TEST_F(D3DImageTest, EngineFactoryBuildsImagesWithTheirAnimations) {
    Texture(64, 32, "flame.bmp");
    engine::TAnimInfo flame;
    // The factory finds the picture by this name, which has to match the one the texture was
    // registered under.
    flame.TextureName = "flame.bmp";
    flame.PlayMode = ANIM_LOOP;
    flame.Speed = 10;
    flame.FrameCount = 2;
    flame.Columns = 2;
    flame.Rows = 1;
    engine::TAnimInfo missing = flame;
    missing.TextureName = "nowhere.bmp";
    const int32_t index =
        engine.CreateImage({1, 2, 3}, {0, 0, 0}, {flame, missing}, 2, 1, 2, BILLBOARD_TURN, 1, 1, true,
                           ALIGN_RIGHT, BLEND_ADDITIVE, 2, 1, int32_t(0x80FFFFFF));
    // One picture that does not load costs its own animation, not the image: the index is valid
    // and the other animation is kept.
    ASSERT_GE(index, 0);
    auto* image = dynamic_cast<TD3DImage*>(engine.Images[index]);
    EXPECT_EQ(image->AnimationCount(), 1) << "the picture that did not load is refused";
    EXPECT_EQ(image->Tag, 2);
    EXPECT_EQ(image->Billboard, BILLBOARD_TURN);
    EXPECT_TRUE(image->TwoSided);
    EXPECT_EQ(image->Alignment, ALIGN_RIGHT);
    EXPECT_EQ(image->BlendMode, BLEND_ADDITIVE);
    EXPECT_EQ(image->TextureRepeatU, 2);
    // The alpha byte 80 of the packed colour is 128, hence 128 / 255 and not exactly one half.
    EXPECT_NEAR(image->Color.a, 128.0f / 255, 1e-6f);
    ExpectVector(image->Position, {1, 2, 3});
}

} // namespace
} // namespace scene
