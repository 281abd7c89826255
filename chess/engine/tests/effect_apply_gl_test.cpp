// The engine's effect parameters drawn on GL with the program's own lighting effect: a
// floor quad lit from one side.
#include "engine/effect_params.h"
#include "engine/engine.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"
#include "os/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace engine {
namespace {

using namespace d3d;

struct Floor : TRenderobject {
    Floor() : TRenderobject(0, KIND_SIMPLEOBJECT) {}
    int32_t Render() override { return 0; }
};

struct FloorVertex {
    float x, y, z, nx, ny, nz, u, v;
};

int Brightness(uint32_t pixel) {
    return int((pixel >> 16) & 0xFF) + int((pixel >> 8) & 0xFF) + int(pixel & 0xFF);
}

// Draws a floor quad with EffectParams' technique.
void DrawFloor(TEngine& Engine, const FloorVertex (&Quad)[4]) {
    ASSERT_TRUE(Engine.ApplyEffectParams(EffectParams, {}, false));
    ID3DXEffect* effect = Engine.EffectFiles[EffectParams.EffectIndex]->Effect;
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName(EffectParams.EffectName.c_str())), S_OK)
        << EffectParams.EffectName;
    IDirect3DDevice9* device = Engine.Device;
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    UINT passes = 0;
    effect->Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, Quad, sizeof(FloorVertex));
        effect->EndPass();
    }
    effect->End();
}

// The GL backend and the program's folder, for as long as the engine lives.
struct GLBackend {
    GLBackend() {
        InstallHeadlessGLBackend();
        os::SetProgramFolder(BRASTEL_PROGRAM_FOLDER);
    }
    ~GLBackend() {
        os::SetProgramFolder("");
        InstallDirect3DBackend({});
    }
};

// An engine on GL looking straight down from 6 above the origin, world x running left to
// right across the frame.
class EffectApplyGL : public ::testing::Test {
protected:
    EffectApplyGL() {
        Engine = &engine;
        engine.InitDevice(nullptr);
        const D3DXVECTOR3 eye(0, 6, 0), target(0, 0, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&engine.ViewMatrix, &eye, &target, &up);
        D3DXMatrixPerspectiveFovLH(&engine.ProjectionMatrix, 0.8f, 800.0f / 600.0f, 0.1f, 50.0f);
        engine.Cameras[engine.CurrentCamera]->Position = eye;
        if (engine.DeviceReady) {
            engine.Device->SetTransform(D3DTS_VIEW, &engine.ViewMatrix);
            engine.Device->SetTransform(D3DTS_PROJECTION, &engine.ProjectionMatrix);
        }
    }
    ~EffectApplyGL() override { Engine = nullptr; }
    void AddLight(const D3DXVECTOR3& Position, float Radius) {
        TEffectLight light;
        light.Position = Position;
        light.Radius = Radius;
        light.Diffuse = light.Specular = {1, 1, 1, 1};
        light.Ambient = {0, 0, 0, 1};
        engine.EffectLights.push_back(light);
    }
    // One frame drawn by Draw, read back.
    std::vector<uint32_t> Frame(const std::function<void()>& Draw) {
        IDirect3DDevice9* device = engine.Device;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        Draw();
        device->EndScene();
        std::vector<uint32_t> pixels;
        EXPECT_EQ(static_cast<TGLDevice*>(device)->ReadPixels(nullptr, pixels, width, height), S_OK);
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& Pixels, UINT X, UINT Y) const { return Pixels[Y * width + X]; }

    GLBackend backend; // made before the engine and gone after it
    TEngine engine;
    UINT width = 0, height = 0;
};

TEST_F(EffectApplyGL, ALightOnOneSideBrightensThatSideOfTheFloor) {
    ASSERT_TRUE(engine.DeviceReady);
    AddLight({-2, 1, 0}, 3); // over the floor's left half, reaching 3 units
    Floor floor;
    ASSERT_TRUE(floor.AddEffect(2, "PerPixelPointLighting"));
    floor.PrepareEffectParams();
    const FloorVertex quad[] = {{-2, 0, -2, 0, 1, 0, 0, 1},
                                {-2, 0, 2, 0, 1, 0, 0, 0},
                                {2, 0, -2, 0, 1, 0, 1, 1},
                                {2, 0, 2, 0, 1, 0, 1, 0}};
    const std::vector<uint32_t> pixels = Frame([&] { DrawFloor(engine, quad); });
    const uint32_t lit = At(pixels, width * 3 / 8, height / 2);
    const uint32_t dark = At(pixels, width * 5 / 8, height / 2);
    EXPECT_GT(Brightness(lit), Brightness(dark) + 150) << std::hex << lit << " " << dark;
    EXPECT_GT(Brightness(dark), 0) << "the ambient light still shows the floor";
}

// Two lights that reach only the ends of a long floor: drawn in parts, each with the lights
// that reach it, the floor looks as it does with both lights on every pixel.
TEST_F(EffectApplyGL, AFloorLitAtItsEndsDrawsTheSameInPartsAsWhole) {
    ASSERT_TRUE(engine.DeviceReady);
    AddLight({-2.5f, 0.5f, 0}, 1);
    AddLight({2.5f, 0.5f, 0}, 1);
    Floor floor;
    floor.Lights = {0, 1, -1, -1, -1};
    floor.WorldBox = {{-3, 0, -1}, {3, 0, 1}};
    ASSERT_TRUE(floor.AddEffect(2, "PerPixelPointLightingMultiPass2"));
    const FloorVertex quad[] = {{-3, 0, -1, 0, 1, 0, 0, 1},
                                {-3, 0, 1, 0, 1, 0, 0, 0},
                                {3, 0, -1, 0, 1, 0, 1, 1},
                                {3, 0, 1, 0, 1, 0, 1, 0}};

    floor.PrepareEffectParams();
    const std::vector<uint32_t> whole = Frame([&] { DrawFloor(engine, quad); });
    int parts = 0;
    const std::vector<uint32_t> inParts = Frame([&] {
        floor.PrepareEffectParams();
        floor.FitEffectLights();
        floor.DrawInLightRegions(2, [&] {
            ++parts;
            DrawFloor(engine, quad);
            return 2;
        });
    });
    EXPECT_EQ(parts, 3) << "the lit left end, the dark middle, the lit right end";
    ASSERT_EQ(whole.size(), inParts.size());
    for (UINT y = 0; y < height; ++y)
        for (UINT x = 0; x < width; ++x)
            ASSERT_LE(std::abs(Brightness(At(whole, x, y)) - Brightness(At(inParts, x, y))), 3)
                << x << ", " << y;
    EXPECT_GT(Brightness(At(whole, width / 2 - 250, height / 2)),
              Brightness(At(whole, width / 2, height / 2)) + 100)
        << "the ends are lit";
    DWORD scissor = TRUE;
    engine.Device->GetRenderState(D3DRS_SCISSORTESTENABLE, &scissor);
    EXPECT_EQ(scissor, DWORD(FALSE)) << "the scissor is off again";
}

} // namespace
} // namespace engine
