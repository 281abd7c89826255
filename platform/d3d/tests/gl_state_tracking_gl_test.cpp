// What a draw sends GL: only the state that changed since the last draw, counted call by call,
// and pictures that stay right when caches could go stale (programs switched back, GL names
// handed on to new objects).
#include "d3d_testing/gl_call_counter.h"
#include "gl_fixture.h"

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace d3d {
namespace {

class GLStateTrackingTest : public GLDeviceTest {
protected:
    GLStateTrackingTest() {
        // A square facing the camera at z = 10, clockwise on screen, 30 of 64 pixels wide.
        const float h = 5;
        const TLitVertex quad[6] = {
            {-h, h, 10, 0, 0, -1, 0, 0}, {h, h, 10, 0, 0, -1, 1, 0},  {-h, -h, 10, 0, 0, -1, 0, 1},
            {h, h, 10, 0, 0, -1, 1, 0},  {h, -h, 10, 0, 0, -1, 1, 1}, {-h, -h, 10, 0, 0, -1, 0, 1},
        };
        EXPECT_EQ(device->CreateVertexBuffer(sizeof quad, 0, kLitFVF, D3DPOOL_MANAGED, &quad_), S_OK);
        void* bytes = nullptr;
        quad_->Lock(0, 0, &bytes, 0);
        std::memcpy(bytes, quad, sizeof quad);
        quad_->Unlock();
        SetCamera();
        D3DLIGHT9 light;
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = {1, 1, 1, 1};
        light.Direction = {0, 0, 1};
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        D3DMATERIAL9 white;
        white.Diffuse = {1, 1, 1, 1};
        device->SetMaterial(&white);
        device->BeginScene();
        ClearTo(0xFF000000);
    }
    ~GLStateTrackingTest() override {
        device->EndScene();
        calls_.reset();
        quad_->Release();
    }

    void Draw() {
        device->SetFVF(kLitFVF);
        device->SetStreamSource(0, quad_, 0, sizeof(TLitVertex));
        ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), S_OK) << device->LastProgramError();
    }
    // Counts the GL calls from here on.
    TGLCallCounter& Count() {
        if (!calls_)
            calls_.emplace();
        calls_->Reset();
        return *calls_;
    }

    IDirect3DVertexBuffer9* quad_ = nullptr;
    std::optional<TGLCallCounter> calls_;
};

TEST_F(GLStateTrackingTest, SettingCurrentValuesSendsNothing) {
    IDirect3DTexture9* texture = SolidTexture(4, 0xFF00FF00);
    device->SetTexture(0, texture);
    Draw();
    TGLCallCounter& calls = Count();
    D3DMATRIX world, view;
    device->GetTransform(D3DTS_WORLD, &world);
    device->SetTransform(D3DTS_WORLD, &world);
    device->GetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_VIEW, &view);
    D3DMATERIAL9 material;
    device->GetMaterial(&material);
    device->SetMaterial(&material);
    D3DLIGHT9 light;
    device->GetLight(0, &light);
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    for (D3DRENDERSTATETYPE state : {D3DRS_ZENABLE, D3DRS_CULLMODE, D3DRS_LIGHTING, D3DRS_ALPHABLENDENABLE,
                                     D3DRS_STENCILREF, D3DRS_COLORWRITEENABLE, D3DRS_FOGCOLOR}) {
        DWORD value = 0;
        device->GetRenderState(state, &value);
        device->SetRenderState(state, value);
    }
    device->SetTexture(0, texture);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    device->SetViewport(&viewport);
    Draw();
    EXPECT_EQ(calls.Count("glDrawArrays"), 1u);
    EXPECT_EQ(calls.Count(), 1u);
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF00FF00));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLStateTrackingTest, AChangeSendsOnlyItsOwnGroup) {
    D3DXMATRIX shifted, projection;
    D3DXMatrixTranslation(&shifted, 1, 0, 0);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 3, 1, 1, 100);
    D3DMATERIAL9 red;
    red.Diffuse = {1, 0, 0, 1};
    using TCalls = std::map<std::string, uint64_t>;
    const struct {
        const char* name;
        std::function<void()> change;
        TCalls sent; // besides the draw
    } cases[] = {
        {"world matrix", [&] { device->SetTransform(D3DTS_WORLD, &shifted); }, {{"glUniformMatrix4fv", 2}}},
        {"projection",
         [&] { device->SetTransform(D3DTS_PROJECTION, &projection); },
         {{"glUniformMatrix4fv", 1}}},
        // Without specular light the program reads no specular colour or power.
        {"material", [&] { device->SetMaterial(&red); }, {{"glUniform4f", 3}}},
        {"blending on", [&] { device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE); }, {{"glEnable", 1}}},
        {"depth writes off",
         [&] { device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE); },
         {{"glDepthMask", 1}}},
        {"stencil reference",
         [&] { device->SetRenderState(D3DRS_STENCILREF, 7); },
         {{"glStencilFuncSeparate", 2}}},
    };
    for (const auto& c : cases) {
        Draw();
        TGLCallCounter& calls = Count();
        c.change();
        Draw();
        uint64_t expected = 1;
        for (const auto& [function, count] : c.sent) {
            EXPECT_EQ(calls.Count(function), count) << c.name << ": " << function;
            expected += count;
        }
        EXPECT_EQ(calls.Count(), expected) << c.name;
    }
}

TEST_F(GLStateTrackingTest, AStateBlockAppliedTwiceSendsNothingTheSecondTime) {
    D3DMATERIAL9 red;
    red.Diffuse = {1, 0, 0, 1};
    IDirect3DStateBlock9* block = nullptr;
    device->BeginStateBlock();
    device->SetMaterial(&red);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->EndStateBlock(&block);
    Draw();
    TGLCallCounter& calls = Count();
    block->Apply();
    Draw();
    EXPECT_GT(calls.Count(), 1u);
    calls.Reset();
    block->Apply();
    Draw();
    EXPECT_EQ(calls.Count(), 1u);
    block->Release();
}

TEST_F(GLStateTrackingTest, ATextureRebindKeepsTheSamplerState) {
    IDirect3DTexture9* green = SolidTexture(4, 0xFF00FF00);
    IDirect3DTexture9* blue = SolidTexture(4, 0xFF0000FF);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTexture(0, blue); // its GL copy made
    Draw();
    device->SetTexture(0, green);
    Draw();
    TGLCallCounter& calls = Count();
    device->SetTexture(0, blue);
    Draw();
    EXPECT_EQ(calls.Count("glBindTexture"), 1u);
    EXPECT_EQ(calls.Count("glSamplerParameteri") + calls.Count("glSamplerParameterfv"), 0u);
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF0000FF));

    calls.Reset();
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    Draw();
    EXPECT_GT(calls.Count("glSamplerParameteri"), 0u);
    EXPECT_EQ(calls.Count("glBindTexture"), 0u);
    device->SetTexture(0, nullptr);
    blue->Release();
    green->Release();
}

TEST_F(GLStateTrackingTest, SwitchingBetweenTwoProgramsAndBackReusesBoth) {
    ClearTo(0xFF000000);
    Draw();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Draw();
    ASSERT_EQ(device->ProgramCount(), 2u);
    // The unlit program moves the square off the screen; the lit one must follow.
    ClearTo(0xFF000000);
    D3DXMATRIX away;
    D3DXMatrixTranslation(&away, 100, 0, 0);
    device->SetTransform(D3DTS_WORLD, &away);
    Draw();
    TGLCallCounter& calls = Count();
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    Draw();
    EXPECT_EQ(device->ProgramCount(), 2u);
    EXPECT_EQ(calls.Count("glUseProgram"), 1u);
    EXPECT_EQ(calls.Count("glLinkProgram") + calls.Count("glGetUniformLocation"), 0u);
    EXPECT_EQ(calls.Count("glUniformMatrix4fv"), 2u); // its world and normal matrices
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF000000));
    calls.Reset();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    Draw();
    EXPECT_EQ(calls.Count(), 2u); // the program, then the draw
}

TEST_F(GLStateTrackingTest, ObjectsMadeAfterOthersDiedAreDrawnWithTheirOwnContents) {
    // Objects made after others died may get their GL names or their addresses: caches keyed
    // by either must not take the new object for the old. A white texture on stage 1 leaves
    // unit 1 active, where the new texture is uploaded.
    IDirect3DTexture9* red = SolidTexture(4, 0xFFFF0000);
    IDirect3DTexture9* white = SolidTexture(4, 0xFFFFFFFF);
    device->SetTexture(0, red);
    device->SetTexture(1, white);
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    Draw();
    device->SetTexture(0, nullptr);
    red->Release();
    IDirect3DTexture9* green = SolidTexture(4, 0xFF00FF00);
    device->SetTexture(0, green);
    ClearTo(0xFF000000);
    Draw();
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF00FF00));
    device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    device->SetTexture(1, nullptr);
    white->Release();

    const TLitVertex big[3] = {
        {-30, 30, 10, 0, 0, -1, 0, 0}, {30, 30, 10, 0, 0, -1, 0, 0}, {-30, -30, 10, 0, 0, -1, 0, 0}};
    // The new buffer may take the dead one's memory, and so its address.
    device->SetStreamSource(0, nullptr, 0, 0);
    quad_->Release();
    ASSERT_EQ(device->CreateVertexBuffer(sizeof big, 0, kLitFVF, D3DPOOL_MANAGED, &quad_), S_OK);
    void* bytes = nullptr;
    quad_->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, big, sizeof big);
    quad_->Unlock();
    ClearTo(0xFF000000);
    device->SetFVF(kLitFVF);
    device->SetStreamSource(0, quad_, 0, sizeof(TLitVertex));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), S_OK);
    EXPECT_TRUE(SameColour(Pixel(4, 4), 0xFF00FF00)); // the big triangle's corner, not the square
    device->SetTexture(0, nullptr);
    green->Release();
}

// A renderer that starts drawing only at a flush gets a long frame in batches, not in one
// piece at its end, nor a flush per draw.
TEST_F(GLStateTrackingTest, ManyPrimitivesAreHandedOverInBatches) {
    std::vector<TLitVertex> triangles;
    for (int i = 0; i < 1000; ++i)
        triangles.insert(
            triangles.end(),
            {{0, 0, 10, 0, 0, -1, 0, 0}, {0.1f, 0, 10, 0, 0, -1, 0, 0}, {0, -0.1f, 10, 0, 0, -1, 0, 0}});
    device->SetFVF(kLitFVF);
    TGLCallCounter& calls = Count();
    constexpr int kDraws = 60;
    for (int draw = 0; draw < kDraws; ++draw)
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1000, triangles.data(), sizeof(TLitVertex)),
                  S_OK);
    EXPECT_GT(calls.Count("glFlush"), 0u);
    EXPECT_LT(calls.Count("glFlush"), uint64_t(kDraws / 4));
}

// Draws from user memory share one stream of GL storage: after the first, a draw only
// copies its data in, without allocating.
TEST_F(GLStateTrackingTest, DrawsFromUserMemoryAllocateNoStoragePerDraw) {
    DrawScreenRect(0, 0, 4, 4, 0xFFFF0000);
    TGLCallCounter& calls = Count();
    constexpr int kDraws = 50;
    for (int draw = 0; draw < kDraws; ++draw) {
        DrawScreenRect(float(draw % 8) * 8, 8, float(draw % 8) * 8 + 8, 16, 0xFF00FF00);
        const uint16_t indices[3] = {0, 1, 2};
        const TScreenVertexRecord triangle[3] = {{0, 20, 0.5f, 1, 0xFF0000FF, 0, 0},
                                                 {8, 20, 0.5f, 1, 0xFF0000FF, 0, 0},
                                                 {0, 28, 0.5f, 1, 0xFF0000FF, 0, 0}};
        ASSERT_EQ(device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16,
                                                 triangle, sizeof triangle[0]),
                  S_OK);
    }
    EXPECT_LE(calls.Count("glBufferData"), 1u) << "the index stream's first use";
    EXPECT_EQ(calls.Count("glBufferSubData"), uint64_t(3 * kDraws));
    EXPECT_TRUE(SameColour(Pixel(60, 12), 0xFF00FF00));
    EXPECT_TRUE(SameColour(Pixel(2, 21), 0xFF0000FF));
}

TEST_F(GLStateTrackingTest, AClearLeavesTheDevicesWriteMasksInForce) {
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    Draw();
    ClearTo(0xFF000000); // opens every mask for itself
    Draw();
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF000000));
}

} // namespace
} // namespace d3d
