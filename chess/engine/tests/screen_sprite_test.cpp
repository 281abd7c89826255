// Screen sprites: alignment, animations, the fade queue, drawing; the screen quad.
#include "screen_fakes.h"

#include <cmath>
#include <cstring>

namespace engine {
namespace {

using namespace d3d;
using SpriteTest = testing::ScreenTest;

// The offsets are multiples of half the 64 x 32 frame: code 1 gives (-64 / 2, -32 / 2) and centres
// it, code 9 gives (-64, -32) and puts its lower right corner on the position. Codes 7 and 0 are
// unknown and leave a new sprite at (0, 0).
TEST_F(SpriteTest, AlignmentCodesPlaceTheFrameAroundThePosition) {
    const int32_t texture = Texture(64, 32, "frame");
    struct Row {
        uint8_t alignment;
        float x, y;
    };
    const Row rows[] = {{1, -32, -16}, {2, -32, 0},   {13, -32, 0}, {4, 0, -16},    {5, 0, 0}, {6, 0, -32},
                        {8, -64, -16}, {9, -64, -32}, {10, -64, 0}, {12, -32, -32}, {7, 0, 0}, {0, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.alignment));
        TD3DSprite sprite(0, {100, 50}, {1, 1}, row.alignment, 0xFFFFFFFF);
        EXPECT_EQ(sprite.AddAnimation(texture, 0, 1, 1, 1, 1), 0);
        EXPECT_EQ(sprite.OffsetX, row.x);
        EXPECT_EQ(sprite.OffsetY, row.y);
    }
    // An unknown code keeps what an earlier one computed.
    TD3DSprite sprite(0, {0, 0}, {1, 1}, 1, 0xFFFFFFFF);
    sprite.AddAnimation(texture, 0, 1, 1, 1, 1);
    sprite.Alignment = 7;
    sprite.SetScale({2, 2});
    EXPECT_EQ(sprite.OffsetX, -32);
    EXPECT_EQ(sprite.OffsetY, -16);
}

// Width and height may come from different animations: 32 from the first, 64 from the second. The
// far corner is then 100 + 32 x 1.5 = 148 and 50 + 64 x 2 = 178; had the position been scaled, the
// near corner would not stay at (100, 50).
TEST_F(SpriteTest, TheScreenRectangleTakesTheLargestFrameScaledButNotThePosition) {
    TD3DSprite sprite(0, {100, 50}, {1.5f, 2}, 5, 0xFFFFFFFF);
    sprite.AddAnimation(Texture(64, 32, "wide"), 0, 1, 1, 2, 1); // 32 x 32 frames
    sprite.AddAnimation(Texture(16, 64, "tall"), 0, 1, 1, 1, 1);
    const TFloatRect r = sprite.GetScreenRect();
    EXPECT_EQ(r.MinX, 100);
    EXPECT_EQ(r.MinY, 50);
    EXPECT_EQ(r.MaxX, 148);
    EXPECT_EQ(r.MaxY, 178);
}

TEST_F(SpriteTest, AnimationsBeyondTheLimitOrOutOfRangeAreRefused) {
    TD3DSprite sprite(0, {0, 0}, {1, 1}, 5, 0xFFFFFFFF);
    for (int i = 0; i < kMaxSpriteAnimations; ++i)
        ASSERT_EQ(sprite.AddAnimation(-1, 0, 1, 1, 1, 1), i);
    EXPECT_EQ(sprite.AddAnimation(-1, 0, 1, 1, 1, 1), -1);
    EXPECT_EQ(sprite.AnimationCount(), kMaxSpriteAnimations);

    TD3DSprite other(0, {0, 0}, {1, 1}, 5, 0xFFFFFFFF);
    // 128 is one more than a signed byte holds and 40000 is beyond the 32767 of a signed 16-bit
    // number; both must be refused, not wrapped, and leave no animation behind.
    EXPECT_EQ(other.AddAnimation(-1, 0, 128, 1, 1, 1), -1);
    EXPECT_EQ(other.AddAnimation(-1, 0, 1, 40000, 1, 1), -1);
    EXPECT_EQ(other.AnimationCount(), 0);
    // With no factory there is nothing to build the animation. The fixture sets the factory anew
    // for each test, so clearing it here does not spread.
    SceneFactories().Animation = nullptr;
    EXPECT_EQ(other.AddAnimation(-1, 0, 1, 1, 1, 1), -1);
}

// The times add up to 7 s: 2 s up to alpha 1 at 0.5 a second, 3 s of delay before the second fade,
// and 2 s down. The true given to that fade is what finishes the sprite at its end.
TEST_F(SpriteTest, AFadeInHoldAndFadeOutEndsTheSprite) {
    TD3DSprite sprite(0, {0, 0}, {1, 1}, 5, 0x00FFFFFF);
    sprite.AddFade(false, 0.5f, 1.0f, 0);
    sprite.AddFade(true, -0.5f, 0.0f, 3);
    double t = 0;
    double reachedOne = -1, leftOne = -1;
    // The limit of 20 s ends the loop if the sprite fails to finish.
    while (!sprite.Finished && t < 20) {
        Step(sprite, 0.1);
        t += 0.1;
        if (reachedOne < 0 && sprite.GetAlpha() >= 1.0f)
            reachedOne = t;
        if (reachedOne >= 0 && leftOne < 0 && sprite.GetAlpha() < 1.0f)
            leftOne = t;
    }
    EXPECT_NEAR(reachedOne, 2.0, 0.15);
    EXPECT_NEAR(leftOne - reachedOne, 3.1, 0.15); // held 3 s, the first step down after it
    EXPECT_TRUE(sprite.Finished);
    EXPECT_NEAR(t, 7.0, 0.25);
    EXPECT_EQ(sprite.Colour >> 24, 0u);
    EXPECT_EQ(sprite.Colour & 0xFFFFFF, 0xFFFFFFu);
}

// While the alpha is 0, a fade towards 0 has no direction to correct, so the sign can be settled
// only when the fade's turn comes and the alpha stands at 1.
TEST_F(SpriteTest, AQueuedFadeAddedTheWrongWayStillFadesOut) {
    TD3DSprite sprite(0, {0, 0}, {1, 1}, 5, 0x00FFFFFF);
    sprite.AddFade(false, 0.5f, 1.0f, 0);
    sprite.AddFade(true, 0.5f, 0.0f, 1); // positive speed towards 0, added while the alpha was 0
    for (int i = 0; i < 25 && sprite.GetAlpha() < 1.0f; ++i)
        Step(sprite, 0.1);
    // The first fade leaves the queue on reaching its target, so the entry at the front is the one
    // added second.
    ASSERT_EQ(sprite.GetFades().size(), 1u);
    EXPECT_LT(sprite.GetFades()[0].Speed, 0);
    for (int i = 0; i < 60 && !sprite.Finished; ++i)
        Step(sprite, 0.1);
    EXPECT_TRUE(sprite.Finished);
    EXPECT_EQ(sprite.Colour >> 24, 0u);
}

// The alpha is scaled to a byte and rounded: 0.5 x 255 = 127.5 becomes 128, and 0.001 x 255 =
// 0.255 becomes 0. Not-a-number must end as 0 too. The old 0x7F is replaced and the lower 24 bits
// stay.
TEST_F(SpriteTest, SetAlphaClampsAndKeepsTheColour) {
    struct Row {
        float alpha;
        uint32_t byte;
    };
    for (const Row& row :
         {Row{1.5f, 255}, Row{-0.2f, 0}, Row{0.5f, 128}, Row{0.001f, 0}, Row{std::nanf(""), 0}}) {
        TD3DSprite sprite(0, {0, 0}, {1, 1}, 5, 0x7F123456);
        sprite.SetAlpha(row.alpha);
        EXPECT_EQ(sprite.Colour, row.byte << 24 | 0x123456u) << row.alpha;
    }
}

TEST_F(SpriteTest, AFadeTowardsALowerTargetRunsDownwards) {
    TD3DSprite sprite(0, {0, 0}, {1, 1}, 5, 0xFFFFFFFF);
    sprite.AddFade(false, 2.0f, 0.5f, 0);
    // The alpha of 1 is already above the target when the fade is added, so +2 is turned to -2 at
    // once; 0.1 s later the alpha is 1 - 0.2 = 0.8.
    EXPECT_EQ(sprite.GetFades()[0].Speed, -2.0f);
    Step(sprite, 0.1);
    EXPECT_NEAR(sprite.GetAlpha(), 0.8f, 0.01f);
}

TEST_F(SpriteTest, ClearFadesEmptiesOnlyForMinusOneAndKeepsTheAlpha) {
    TD3DSprite sprite(0, {0, 0}, {1, 1}, 5, 0x00FFFFFF);
    sprite.AddFade(false, 1.0f, 1.0f, 0);
    Step(sprite, 0.4);
    sprite.ClearFades(0);
    EXPECT_EQ(sprite.GetFades().size(), 1u);
    sprite.ClearFades(-1);
    EXPECT_TRUE(sprite.GetFades().empty());
    const uint32_t alpha = sprite.Colour >> 24;
    // 0.4 s at 1 a second gives alpha 0.4, and 0.4 x 255 = 102.
    EXPECT_NEAR(alpha, 102u, 1u);
    Step(sprite, 0.4);
    EXPECT_EQ(sprite.Colour >> 24, alpha);
    EXPECT_FALSE(sprite.Finished);
}

// The last quad the shared drawer drew: its texture and its corners.
struct TDrawnQuad {
    IDirect3DBaseTexture9* texture;
    std::vector<float> xy; // x, y of each vertex
};

// Needs at least one recorded draw, as back() on an empty list is undefined. The position is taken
// from the first 8 bytes of each vertex; the stride check keeps a shorter vertex from being read
// past its end and a stride of 0 from looping without end.
TDrawnQuad LastQuad(TNullDevice& device) {
    const TDrawRecord& draw = device.Draws.back();
    TDrawnQuad quad{draw.State.Textures[0], {}};
    const size_t stride = draw.Call.UserStride;
    for (size_t i = 0; stride >= 8 && (i + 1) * stride <= draw.UserVertices.size(); ++i) {
        float xy[2];
        std::memcpy(xy, draw.UserVertices.data() + i * stride, sizeof xy);
        quad.xy.insert(quad.xy.end(), {xy[0], xy[1]});
    }
    return quad;
}

TEST_F(SpriteTest, RenderDrawsTheGivenTextureOrTheCurrentFrameScaledWithItsPosition) {
    const int32_t frames = Texture(64, 32, "frames");
    const int32_t other = Texture(16, 16, "other");
    TD3DSprite sprite(0, {100, 50}, {2, 2}, 5, 0xFFFFFFFF);
    sprite.AddAnimation(frames, 0, 1, 2, 2, 1);

    Device().ClearRecords();
    engine->Device->BeginScene();
    sprite.Render(-1, nullptr);
    ASSERT_EQ(Device().Draws.size(), 1u);
    TDrawnQuad quad = LastQuad(Device());
    EXPECT_EQ(quad.texture, engine->Textures[frames]->Texture);
    // The scaling moves the corner too: (100, 50) x 2; one 32 x 32 frame x 2.
    float minX = 1e9f, maxX = -1e9f;
    // Steps by two because xy holds x and y in turn, and just the x values are wanted.
    for (size_t i = 0; i < quad.xy.size(); i += 2)
        minX = std::min(minX, quad.xy[i]), maxX = std::max(maxX, quad.xy[i]);
    // The corner is at 200, or 199.5 if the drawer shifts by half a pixel; the tolerance admits
    // both.
    EXPECT_NEAR(minX, 199.5f, 0.6f);
    EXPECT_NEAR(maxX - minX, 64, 0.01f);

    sprite.Render(other, nullptr);
    EXPECT_EQ(LastQuad(Device()).texture, engine->Textures[other]->Texture);

    DWORD lighting = 0;
    engine->Device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD(TRUE)); // switched off for the drawing only

    sprite.Visible = false;
    Device().ClearRecords();
    sprite.Render(other, nullptr);
    EXPECT_TRUE(Device().Draws.empty());
    engine->Device->EndScene();
}

TEST_F(SpriteTest, AnAnimationTakesANewPictureButTheSpriteKeepsItsFrameSize) {
    const int32_t texture = Texture(64, 32, "changing");
    TD3DSprite sprite(0, {0, 0}, {1, 1}, 5, 0xFFFFFFFF);
    sprite.AddAnimation(texture, 0, 1, 1, 1, 1);
    vcl::TBitmap bigger(128, 128);
    sprite.SetAnimationBitmap(1, &bigger); // no such animation
    EXPECT_EQ(engine->Textures[texture]->ImageInfo.Width, 64u);
    sprite.SetAnimationBitmap(0, &bigger);
    EXPECT_EQ(engine->Textures[texture]->ImageInfo.Width, 128u);
    EXPECT_EQ(sprite.FrameWidth, 64);
    // The rectangle follows the animation, whose frame is now 128 wide, while the sprite's own
    // FrameWidth remains 64.
    EXPECT_EQ(sprite.GetScreenRect().MaxX, 128);
}

// Direct3D 9 puts pixel centres at whole coordinates, so the shift of half a pixel lines texels up
// with pixels.
TEST_F(SpriteTest, TheScreenQuadCoversTheBackBufferHalfAPixelUpAndLeft) {
    TScreenQuad quad(engine->Device);
    ASSERT_NE(quad.VertexBuffer, nullptr);
    void* bytes = nullptr;
    ASSERT_EQ(quad.VertexBuffer->Lock(0, 0, &bytes, D3DLOCK_READONLY), S_OK);
    TScreenVertex v[4];
    std::memcpy(v, bytes, sizeof v);
    quad.VertexBuffer->Unlock();
    const float w = float(engine->PresentParams.BackBufferWidth),
                h = float(engine->PresentParams.BackBufferHeight);
    // Rows are x, y, u, v in the order upper left, upper right, lower left, lower right.
    const float expected[4][4] = {
        {-0.5f, -0.5f, 0, 0}, {w - 0.5f, -0.5f, 1, 0}, {-0.5f, h - 0.5f, 0, 1}, {w - 0.5f, h - 0.5f, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].X, expected[i][0]);
        EXPECT_EQ(v[i].Y, expected[i][1]);
        EXPECT_EQ(v[i].Tu, expected[i][2]);
        EXPECT_EQ(v[i].Tv, expected[i][3]);
        EXPECT_EQ(v[i].Diffuse, 0xFF000000u);
    }

    // Drawing leaves the device's states as they were.
    engine->Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    engine->Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    Device().ClearRecords();
    engine->Device->BeginScene();
    quad.Render();
    engine->Device->EndScene();
    ASSERT_EQ(Device().Draws.size(), 1u);
    // The record holds the state at the moment of the draw: depth testing was off then, though the
    // device reports it on again afterwards.
    EXPECT_EQ(Device().Draws[0].State.RenderStates[D3DRS_ZENABLE], DWORD(FALSE));
    DWORD z = 0, cull = 0;
    engine->Device->GetRenderState(D3DRS_ZENABLE, &z);
    engine->Device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(z, DWORD(TRUE));
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));

    // Released for a reset, built again after it.
    quad.Release();
    EXPECT_EQ(quad.VertexBuffer, nullptr);
    // Drawing between release and rebuild has no vertex buffer to use, and must simply return.
    quad.Render();
    quad.Build();
    EXPECT_NE(quad.DrawStates, nullptr);
}

TEST_F(SpriteTest, TheEngineKeepsItsDrawerAndQuadAcrossAReset) {
    ASSERT_NE(engine->DXSpriteObject, nullptr);
    ASSERT_NE(engine->PostProcessQuad, nullptr);
    EXPECT_EQ(engine->ResetDevice(), S_OK);
    EXPECT_NE(engine->DXSpriteObject->Sprite(), nullptr);
    EXPECT_NE(engine->PostProcessQuad->VertexBuffer, nullptr);
    // Shutdown drops both objects while the engine itself lives on; the fixture destroys it later,
    // so its destructor must cope with an engine already shut down.
    engine->Shutdown();
    EXPECT_EQ(engine->DXSpriteObject, nullptr);
    EXPECT_EQ(engine->PostProcessQuad, nullptr);
}

} // namespace
} // namespace engine
