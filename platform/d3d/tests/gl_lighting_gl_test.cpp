// Pixel tests of lights, materials and texture-coordinate transforms: flat quads facing the
// camera, read at the centre.
#include "gl_fixture.h"

#include <cstring>

namespace d3d {
namespace {

struct TColouredVertex {
    float x, y, z;
    float nx, ny, nz;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kColouredFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class GLLightingTest : public GLDeviceTest {
protected:
    GLLightingTest() { SetCamera(); }

    // The screen-filling square at depth 10, facing the camera, texture 0..1 across it.
    D3DCOLOR DrawAndReadCentre(D3DCOLOR vertexColour = 0xFFFFFFFF) {
        const TColouredVertex tl{-10, 10, 10, 0, 0, -1, vertexColour, 0, 0};
        const TColouredVertex tr{10, 10, 10, 0, 0, -1, vertexColour, 1, 0};
        const TColouredVertex bl{-10, -10, 10, 0, 0, -1, vertexColour, 0, 1};
        const TColouredVertex br{10, -10, 10, 0, 0, -1, vertexColour, 1, 1};
        const TColouredVertex vertices[6] = {tl, tr, bl, tr, br, bl};
        ClearTo(0xFF000000);
        device->BeginScene();
        device->SetFVF(kColouredFVF);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(TColouredVertex)), S_OK)
            << device->LastProgramError();
        device->EndScene();
        return Pixel(kCentre, kCentre);
    }
};

// Each case sets one light (index 0) and a material, and names what it proves. Lighting is
// computed at the vertices (the corners, about 101 units from the light), so the lights
// stand far back on the axis where every corner sees nearly the same thing.
TEST_F(GLLightingTest, LightTypesAttenuationSpotConesSpecularAndMaterialSources) {
    struct Case {
        const char* name;
        D3DLIGHT9 light;
        D3DMATERIAL9 material;
        DWORD diffuseSource;
        bool specular;
        D3DCOLOR expected;
    };
    D3DMATERIAL9 white;
    white.Diffuse = {1, 1, 1, 1};
    D3DMATERIAL9 red;
    red.Diffuse = {1, 0, 0, 1};
    D3DMATERIAL9 shiny;
    shiny.Specular = {1, 1, 1, 1};
    shiny.Power = 1;

    D3DLIGHT9 point; // 100 units behind the quad's plane: corners at 100.995, N.L = 0.990
    point.Type = D3DLIGHT_POINT;
    point.Position = {0, 0, -90};
    point.Diffuse = {1, 1, 1, 1};
    point.Range = 200;
    point.Attenuation1 = 0.02f; // 1 / (0.02 * 100.995) = 0.495, times N.L: 0x7D
    D3DLIGHT9 outOfRange = point;
    outOfRange.Range = 50;
    D3DLIGHT9 spot = point;
    spot.Type = D3DLIGHT_SPOT;
    spot.Attenuation1 = 0.01f; // 0.990 times N.L 0.990: 0xFA; the corners lie 8 degrees off axis
    spot.Direction = {0, 0, 1};
    spot.Theta = 0.3f;
    spot.Phi = 0.6f;
    spot.Falloff = 1;
    D3DLIGHT9 spotAway = spot;
    spotAway.Direction = {0, 0, -1};
    D3DLIGHT9 directional;
    directional.Type = D3DLIGHT_DIRECTIONAL;
    directional.Diffuse = directional.Specular = {1, 1, 1, 1};
    directional.Direction = {0, 0, 1};

    const Case cases[] = {
        {"point light, linear attenuation", point, white, D3DMCS_MATERIAL, false, 0xFF7D7D7D},
        {"point light beyond its range", outOfRange, white, D3DMCS_MATERIAL, false, 0xFF000000},
        {"spot light, inside the inner cone", spot, white, D3DMCS_MATERIAL, false, 0xFFFAFAFA},
        {"spot light turned away", spotAway, white, D3DMCS_MATERIAL, false, 0xFF000000},
        {"specular highlight facing the eye", directional, shiny, D3DMCS_MATERIAL, true, 0xFFFFFFFF},
        {"specular switched off", directional, shiny, D3DMCS_MATERIAL, false, 0xFF000000},
        {"diffuse from the material", directional, red, D3DMCS_MATERIAL, false, 0xFFFF0000},
        {"diffuse from the vertex colour", directional, red, D3DMCS_COLOR1, false, 0xFF00FF00},
    };
    // A distant viewer: the highlight does not depend on where the vertex lies.
    device->SetRenderState(D3DRS_LOCALVIEWER, FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetLight(0, &c.light);
        device->LightEnable(0, TRUE);
        device->SetMaterial(&c.material);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, c.diffuseSource);
        device->SetRenderState(D3DRS_SPECULARENABLE, c.specular);
        EXPECT_TRUE(SameColour(DrawAndReadCentre(0xFF00FF00), c.expected));
    }
}

TEST_F(GLLightingTest, UnlitDrawsTakeTheVertexColour) {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    EXPECT_TRUE(SameColour(DrawAndReadCentre(0xFF336699), 0xFF336699));
}

// Two-coordinate sets pass through the texture matrix as (u, v, 1, 0): the third row
// translates.
TEST_F(GLLightingTest, TextureTransformScalesAndTranslatesCoordinates) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), S_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    const D3DCOLOR texels[2] = {0xFFFF0000, 0xFF0000FF}; // left red, right blue
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture->UnlockRect(0);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);

    struct Case {
        const char* name;
        D3DXMATRIX matrix;
        D3DCOLOR atQuarter, atThreeQuarters;
    };
    D3DXMATRIX twice, shifted;
    D3DXMatrixScaling(&twice, 2, 1, 1);
    D3DXMatrixIdentity(&shifted);
    shifted._31 = 0.5f;
    const Case cases[] = {
        {"u doubled and wrapped", twice, 0xFF0000FF, 0xFF0000FF},
        {"u moved by half", shifted, 0xFF0000FF, 0xFFFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetTransform(D3DTS_TEXTURE0, &c.matrix);
        DrawAndReadCentre();
        EXPECT_TRUE(SameColour(Pixel(kSize * 3 / 8, kCentre), c.atQuarter));       // u = 0.38
        EXPECT_TRUE(SameColour(Pixel(kSize * 7 / 8, kCentre), c.atThreeQuarters)); // u = 0.88
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLDeviceTest, PointListDrawsSinglePixels) {
    const TScreenVertexRecord points[2] = {{10, 12, 0.5f, 1, 0xFFFF0000, 0, 0},
                                           {40, 30, 0.5f, 1, 0xFF00FF00, 0, 0}};
    ClearTo(0xFF000000);
    device->BeginScene();
    device->SetFVF(kScreenFVF);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 2, points, sizeof(TScreenVertexRecord)), S_OK);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(10, 12), 0xFFFF0000));
    EXPECT_TRUE(SameColour(Pixel(40, 30), 0xFF00FF00));
    EXPECT_TRUE(SameColour(Pixel(11, 12), 0xFF000000));
}

} // namespace
} // namespace d3d
