// Pixel tests of what the generated programs leave out: a pass whose colour is never seen
// still follows the alpha test and the clip planes, passes drawn with different programs
// meet the same depths, and a stage reading the specular colour still gets it. Each pass
// marks the stencil buffer; a white rectangle then shows where the count is 1.
#include "gl_fixture.h"

#include <vector>

namespace d3d {
namespace {

class GLTrimmedProgramsTest : public GLDeviceTest {
protected:
    GLTrimmedProgramsTest() {
        SetCamera();
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        ClearTo(0xFF000000);
    }

    // The following draws count passing pixels in the stencil buffer.
    void MarkStencil(bool colourWrites) {
        device->SetRenderState(D3DRS_COLORWRITEENABLE, colourWrites ? 0xF : 0);
        device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
        device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    }

    // Paints the whole target white where the stencil count is 1, leaving the rest as drawn.
    void ShowMarked() {
        device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        device->SetRenderState(D3DRS_STENCILREF, 1);
        device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        DrawScreenRect(0, 0, kSize, kSize, 0xFFFFFFFF);
    }

    // The square -10..10 facing the camera, at depth 10 on the left edge and farDepth on
    // the right, filling the view when flat.
    void DrawSquare(float farDepth = 10) {
        const TLitVertex tl{-10, 10, 10, 0, 0, -1, 0, 0}, tr{10, 10, farDepth, 0, 0, -1, 1, 0};
        const TLitVertex bl{-10, -10, 10, 0, 0, -1, 0, 1}, br{10, -10, farDepth, 0, 0, -1, 1, 1};
        const TLitVertex vertices[6] = {tl, tr, bl, tr, br, bl};
        device->SetFVF(kLitFVF);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(TLitVertex)), S_OK)
            << device->LastProgramError();
    }
};

TEST_F(GLTrimmedProgramsTest, APassWithoutColourWritesKeepsTheAlphaTestAndTheClipPlanes) {
    struct Case {
        const char* name;
        bool alphaTest, clipPlane;
    };
    const Case cases[] = {{"alpha test", true, false}, {"clip plane", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTo(0xFF000000);
        device->BeginScene();
        MarkStencil(false);
        if (c.alphaTest) {
            device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
            device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
            device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
            device->SetRenderState(D3DRS_ALPHAREF, 0x80);
            device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
            DrawScreenRect(0, 0, kCentre, kSize, 0x7FFFFFFF);
            DrawScreenRect(kCentre, 0, kSize, kSize, 0x80FFFFFF);
        }
        if (c.clipPlane) {
            const float keepRight[4] = {1, 0, 0, 0};
            device->SetClipPlane(0, keepRight);
            device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
            DrawSquare();
        }
        ShowMarked();
        device->EndScene();
        EXPECT_TRUE(SameColour(Pixel(8, kCentre), 0xFF000000)) << "left half refused";
        EXPECT_TRUE(SameColour(Pixel(kSize - 8, kCentre), 0xFFFFFFFF)) << "right half marked";
    }
}

// A lit, fogged grey square, turned and tilted, writes its depths; a second pass of the same
// square with another program and the depth test EQUAL must pass on every pixel it covers.
TEST_F(GLTrimmedProgramsTest, PassesDrawnWithDifferentProgramsMeetTheSameDepths) {
    D3DMATERIAL9 grey;
    grey.Diffuse = {0.5f, 0.5f, 0.5f, 1};
    device->SetMaterial(&grey);
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_POINT;
    light.Diffuse = {1, 1, 1, 1};
    light.Position = {0, 0, 0};
    light.Range = 100;
    light.Attenuation0 = 1;
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    D3DXMATRIX turned;
    D3DXMatrixRotationY(&turned, 0.3f);
    device->SetTransform(D3DTS_WORLD, &turned);
    struct Case {
        const char* name;
        bool colourWrites;
    };
    for (const Case& c : {Case{"unlit", true}, Case{"without colour writes", false}}) {
        SCOPED_TRACE(c.name);
        ClearTo(0xFF000000);
        device->BeginScene();
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGEND, FloatState(50));
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
        DrawSquare(30);
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_EQUAL);
        MarkStencil(c.colourWrites);
        DrawSquare(30);
        ShowMarked();
        device->EndScene();
        std::vector<uint32_t> pixels;
        UINT width = 0, height = 0;
        ASSERT_EQ(device->ReadPixels(nullptr, pixels, width, height), S_OK);
        int marked = 0, unmarked = 0; // the rest is the clear colour, outside the square
        for (const uint32_t pixel : pixels) {
            marked += pixel == 0xFFFFFFFF;
            unmarked += pixel != 0xFFFFFFFF && pixel != 0xFF000000;
        }
        EXPECT_GT(marked, int(kSize * kSize / 3));
        EXPECT_EQ(unmarked, 0);
    }
}

TEST_F(GLTrimmedProgramsTest, AStageSelectingTheSpecularColourGetsTheVerticesOwn) {
    struct TSpecularVertex {
        float x, y, z, rhw;
        D3DCOLOR diffuse, specular;
    };
    const D3DCOLOR red = 0xFFFF0000, blue = 0xFF0000FF;
    const TSpecularVertex quad[4] = {
        {0, 0, 0.5f, 1, red, blue},
        {kSize, 0, 0.5f, 1, red, blue},
        {0, kSize, 0.5f, 1, red, blue},
        {kSize, kSize, 0.5f, 1, red, blue},
    };
    device->SetRenderState(D3DRS_SPECULARENABLE, FALSE); // nothing added after the stages
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_SPECULAR);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TSpecularVertex)), S_OK)
        << device->LastProgramError();
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), blue));
}

} // namespace
} // namespace d3d
