// The engine's effect parameters drawn on GL with the program's own lighting effect: a
// floor quad lit from one side.
#include "engine/effect_params.h"
#include "engine/engine.h"

#include "d3d/direct3d_create.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"
#include "os/paths.h"

#include <gtest/gtest.h>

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

TEST(EffectApplyGL, ALightOnOneSideBrightensThatSideOfTheFloor) {
    InstallHeadlessGLBackend();
    os::SetProgramFolder(BRASTEL_PROGRAM_FOLDER);
    {
        TEngine engine;
        Engine = &engine;
        engine.InitDevice(nullptr);
        ASSERT_TRUE(engine.DeviceReady);
        const D3DXVECTOR3 eye(0, 6, 0), target(0, 0, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&engine.ViewMatrix, &eye, &target, &up);
        D3DXMatrixPerspectiveFovLH(&engine.ProjectionMatrix, 0.8f, 800.0f / 600.0f, 0.1f, 50.0f);
        engine.Cameras[engine.CurrentCamera]->Position = eye;

        TEffectLight light;
        light.Position = {-2, 1, 0}; // over the floor's left half, reaching 3 units
        light.Radius = 3;
        light.Diffuse = light.Specular = {1, 1, 1, 1};
        light.Ambient = {0, 0, 0, 1};
        engine.EffectLights.push_back(light);

        Floor floor;
        ASSERT_TRUE(floor.AddEffect(2, "PerPixelPointLighting"));
        floor.PrepareEffectParams();
        EXPECT_TRUE(engine.ApplyEffectParams(EffectParams, {}, false));

        ID3DXEffect* effect = engine.EffectFiles[EffectParams.EffectIndex]->Effect;
        const FloorVertex quad[] = {{-2, 0, -2, 0, 1, 0, 0, 1},
                                    {-2, 0, 2, 0, 1, 0, 0, 0},
                                    {2, 0, -2, 0, 1, 0, 1, 1},
                                    {2, 0, 2, 0, 1, 0, 1, 0}};
        IDirect3DDevice9* device = engine.Device;
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
        ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName(EffectParams.EffectName.c_str())), S_OK);
        UINT passes = 0;
        effect->Begin(&passes, 0);
        for (UINT pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(FloorVertex));
            effect->EndPass();
        }
        effect->End();
        device->EndScene();

        auto& gl = *static_cast<TGLDevice*>(device);
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        ASSERT_EQ(gl.ReadPixels(nullptr, pixels, width, height), S_OK);
        // The view keeps world x running left to right across the frame.
        const uint32_t lit = pixels[height / 2 * width + width * 3 / 8];
        const uint32_t dark = pixels[height / 2 * width + width * 5 / 8];
        EXPECT_GT(Brightness(lit), Brightness(dark) + 150) << std::hex << lit << " " << dark;
        EXPECT_GT(Brightness(dark), 0) << "the ambient light still shows the floor";
        Engine = nullptr;
    }
    os::SetProgramFolder("");
    InstallDirect3DBackend({});
}

} // namespace
} // namespace engine
