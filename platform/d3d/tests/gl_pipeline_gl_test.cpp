// Pixel tests of the fixed-function emulation. Each draws large flat shapes and reads pixels
// well inside them; SameColour allows kChannelTolerance per channel for the software
// renderer's rounding.
#include "gl_fixture.h"

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace d3d {
namespace {

// Sets D3D9 render, texture-stage, light and buffer state on a GL-backed device, draws inside
// BeginScene and EndScene, and compares what Pixel reads back with colours worked out by hand.
// World-space shapes come from DrawFacingQuad and need SetCamera first; pre-transformed ones come
// from the inherited DrawScreenRect and ignore the camera. Table-driven tests run their cases on
// one device, so state set by one case stays in force until a later one overwrites it. Where a
// test creates textures, surfaces or buffers, it unbinds them and then releases its own references
// at the end.
class GLPipelineTest : public GLDeviceTest {
protected:
    // A square facing the camera at depth z, half-width 20 unless given; clockwise on screen
    // (front-facing) unless told otherwise. All vertices carry the given normal.
    void DrawFacingQuad(float z, const D3DXVECTOR3& normal = {0, 0, -1}, bool clockwise = true,
                        float half = 20) {
        // With the default half-width the quad spans -20..20 while the view at depth 10 spans only
        // -10..10, so it covers the whole screen and only the middle half of the texture range,
        // 0.25 to 0.75, is visible.
        const TLitVertex topLeft{-half, half, z, normal.x, normal.y, normal.z, 0, 0};
        const TLitVertex topRight{half, half, z, normal.x, normal.y, normal.z, 1, 0};
        const TLitVertex bottomLeft{-half, -half, z, normal.x, normal.y, normal.z, 0, 1};
        const TLitVertex bottomRight{half, -half, z, normal.x, normal.y, normal.z, 1, 1};
        TLitVertex vertices[6] = {topLeft, topRight, bottomLeft, topRight, bottomRight, bottomLeft};
        // Exchanging the last two corners of both triangles reverses their winding and leaves the
        // covered area and the normals alone, so culling can be tested apart from lighting.
        if (!clockwise) {
            std::swap(vertices[1], vertices[2]);
            std::swap(vertices[4], vertices[5]);
        }
        device->SetFVF(kLitFVF);
        // A failed ASSERT in this void helper leaves only the helper. The calling test goes on to
        // EndScene and its pixel check, so a draw error can be followed by a colour mismatch.
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, vertices, sizeof(TLitVertex)), S_OK)
            << device->LastProgramError();
    }

    // Leaving out the ambient colour gives zero, so the D3DRS_AMBIENT light then adds nothing to
    // the result.
    void SetMaterial(D3DCOLORVALUE diffuse, D3DCOLORVALUE ambient = {}) {
        D3DMATERIAL9 material;
        material.Diffuse = diffuse;
        material.Ambient = ambient;
        device->SetMaterial(&material);
    }
};

TEST_F(GLPipelineTest, DirectionalLightMaterialAmbientAndLinearVertexFog) {
    SetCamera();
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {0, 0, 1}; // shining away from the camera onto the quad's front
    device->SetLight(0, &light);
    device->LightEnable(0, TRUE);
    SetMaterial({1, 0.5f, 0, 1}, {1, 1, 1, 1});
    // Ambient light is multiplied by the material's ambient colour, which is white here, so 0x20
    // reaches each channel whole. The sum is red 0xFF + 0x20, clamped to 0xFF, green 0x80 + 0x20 =
    // 0xA0, and blue 0 + 0x20.
    device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    device->SetTexture(0, nullptr);

    ClearTo(0xFF000000);
    device->BeginScene();
    DrawFacingQuad(10);
    device->EndScene();
    // Diffuse (1, 0.5, 0) plus ambient 0x20 in each channel.
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFFFFA020));

    // Lit from behind: only the ambient part remains.
    light.Direction = {0, 0, -1};
    // The quad's normal is (0, 0, -1) and the direction to the light is now (0, 0, 1), so their
    // dot product is -1. It has to be clamped to zero, or the light would subtract from the
    // ambient part.
    device->SetLight(0, &light);
    ClearTo(0xFF000000);
    device->BeginScene();
    DrawFacingQuad(10);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF202020));

    // Linear fog from 0 to 20 at depth 10: half the fog colour (blue).
    light.Direction = {0, 0, 1};
    device->SetLight(0, &light);
    // Without ambient light the lit colour is exactly (1, 0.5, 0), which keeps the fog sum simple.
    device->SetRenderState(D3DRS_AMBIENT, 0);
    device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    device->SetRenderState(D3DRS_FOGCOLOR, 0x000000FF);
    // Render states are DWORDs, so the float distances travel as their bit patterns. The fog
    // factor at depth 10 is (20 - 10) / (20 - 0) = 0.5: half of (0xFF, 0x80, 0) is (0x80, 0x40,
    // 0), and half of the blue fog adds 0x80 to blue.
    device->SetRenderState(D3DRS_FOGSTART, FloatState(0));
    device->SetRenderState(D3DRS_FOGEND, FloatState(20));
    ClearTo(0xFF000000);
    device->BeginScene();
    DrawFacingQuad(10);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF804080));
}

TEST_F(GLPipelineTest, TextureStageOperations) {
    IDirect3DTexture9* texture = SolidTexture(4, 0x80FF0000); // red, half transparent
    struct Stage {
        DWORD op, arg1, arg2;
    };
    struct Case {
        const char* name;
        Stage first, second;
        D3DCOLOR expected;
    };
    // A disabled stage ends the cascade, so its two arguments have no effect and only fill the
    // struct.
    const Stage off{D3DTOP_DISABLE, D3DTA_TEXTURE, D3DTA_CURRENT};
    // Texture red; diffuse mid grey; texture factor green with alpha 0x40.
    const Case cases[] = {
        {"SELECTARG1 texture", {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE}, off, 0xFFFF0000},
        {"SELECTARG2 diffuse", {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE}, off, 0xFF808080},
        {"MODULATE texture diffuse", {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE}, off, 0xFF800000},
        {"MODULATE2X", {D3DTOP_MODULATE2X, D3DTA_TEXTURE, D3DTA_DIFFUSE}, off, 0xFFFF0000},
        {"ADD", {D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE}, off, 0xFFFF8080},
        {"BLENDFACTORALPHA", {D3DTOP_BLENDFACTORALPHA, D3DTA_TEXTURE, D3DTA_DIFFUSE}, off, 0xFFA06060},
        {"MODULATE with TEXTUREFACTOR", {D3DTOP_MODULATE, D3DTA_TFACTOR, D3DTA_DIFFUSE}, off, 0xFF008000},
        {"COMPLEMENT modifier",
         {D3DTOP_SELECTARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT, D3DTA_DIFFUSE},
         off,
         0xFF00FFFF},
        {"second stage ADD of current and factor",
         {D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE},
         {D3DTOP_ADD, D3DTA_CURRENT, D3DTA_TFACTOR},
         0xFF80FF00},
    };
    // BLENDFACTORALPHA weighs the first argument by the factor's alpha, 0x40 / 255 = 0.25, and the
    // second by the remaining 0.75: red is 64 + 96 = 0xA0, green and blue are 96 = 0x60.
    // MODULATE2X gives red 1 * 0.5 * 2, which reaches full scale, and ADD clamps red at 0xFF. In
    // the two-stage case the first stage yields 0x800000 and the second adds the green factor,
    // giving 0x80FF00.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x4000FF00);
        device->SetTextureStageState(0, D3DTSS_COLOROP, c.first.op);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, c.first.arg1);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, c.first.arg2);
        // Stage 1 is written in every case, including those that only disable it, so that a second
        // stage set by one case cannot leak into another.
        device->SetTextureStageState(1, D3DTSS_COLOROP, c.second.op);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, c.second.arg1);
        device->SetTextureStageState(1, D3DTSS_COLORARG2, c.second.arg2);
        ClearTo(0xFF000000);
        device->BeginScene();
        DrawScreenRect(0, 0, kSize, kSize, 0xFF808080);
        device->EndScene();
        EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), c.expected));
    }
    // The texture is unbound first, so the device no longer points at it when the test gives up
    // its reference.
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLPipelineTest, UnboundTextureReadsAsWhiteSoVertexColoursShow) {
    // No texture is set, so the texture argument has to count as one in each channel for the
    // product to equal the vertex colour. If it read as black, the whole screen would be black.
    ClearTo(0xFF000000);
    device->BeginScene();
    DrawScreenRect(0, 0, kSize, kSize, 0xFF20C040); // default stage 0: MODULATE texture, diffuse
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF20C040));
}

TEST_F(GLPipelineTest, TexturesKeepTheirRowOrderAndSixteenBitFormats) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A4R4G4B4, D3DPOOL_MANAGED, &texture), S_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    // A4R4G4B4 holds alpha in the top four bits, then red, green and blue. 0xFF00 is therefore
    // opaque red and 0xF00F opaque blue, and a nibble of 0xF must widen to 0xFF, not to 0xF0.
    const uint16_t red = 0xFF00, blue = 0xF00F;
    auto* rows = static_cast<uint8_t*>(locked.pBits);
    // Texels are two bytes wide, hence the offset 2 * x. The second row starts at Pitch, which may
    // be larger than the four bytes a row holds.
    for (int x = 0; x < 2; ++x) {
        std::memcpy(rows + 2 * x, &red, 2); // top row
        std::memcpy(rows + locked.Pitch + 2 * x, &blue, 2);
    }
    texture->UnlockRect(0);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    ClearTo(0xFF000000);
    device->BeginScene();
    DrawScreenRect(0, 0, kSize, kSize, 0xFFFFFFFF);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(kCentre, 8), 0xFFFF0000)) << "v = 0 is the top";
    EXPECT_TRUE(SameColour(Pixel(kCentre, kSize - 8), 0xFF0000FF));
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLPipelineTest, AlphaTestAgainstTheReferenceByte) {
    // In D3D9 stage 0 takes its alpha from the texture by default. Choosing the diffuse colour
    // lets the vertex alpha reach the alpha test.
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    ClearTo(0xFF000000);
    device->BeginScene();
    DrawScreenRect(0, 0, kCentre, kSize, 0x7FFF0000);     // one below the reference: discarded
    DrawScreenRect(kCentre, 0, kSize, kSize, 0x80FF0000); // at the reference: kept
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(8, kCentre), 0xFF000000));
    // Blending is not enabled in this test, so the kept half shows full red although its alpha is
    // only 0x80.
    EXPECT_TRUE(SameColour(Pixel(kSize - 8, kCentre), 0xFFFF0000));
}

TEST_F(GLPipelineTest, AlphaBlendingFactors) {
    // The blend factors work on the alpha that leaves the texture stages, so stage 0 has to pass
    // on the vertex alpha of 0x80.
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    struct Case {
        const char* name;
        DWORD source, destination;
        D3DCOLOR clear, expected;
    };
    const Case cases[] = {
        {"SRCALPHA, INVSRCALPHA", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0xFF0000FF, 0xFF80007F},
        {"ONE, ONE (additive)", D3DBLEND_ONE, D3DBLEND_ONE, 0xFF0000FF, 0xFFFF00FF},
        {"INVDESTCOLOR, ZERO", D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO, 0xFF0000FF, 0xFFFF0000},
        {"INVDESTCOLOR, BOTHINVSRCALPHA (the mirror's)", D3DBLEND_INVDESTCOLOR, D3DBLEND_BOTHINVSRCALPHA,
         0xFF0000FF, 0xFFFF0080},
        {"BOTHSRCALPHA overrides the destination factor", D3DBLEND_BOTHSRCALPHA, D3DBLEND_ONE, 0xFF0000FF,
         0xFF80007F},
        // The back buffer has no alpha channel: its alpha reads as one whatever was cleared.
        {"DESTALPHA on a buffer without alpha", D3DBLEND_DESTALPHA, D3DBLEND_ZERO, 0x00000000, 0xFFFF0000},
    };
    // The source is red with alpha 0x80, about 0.502. SRCALPHA with INVSRCALPHA gives red 0x80 and
    // blue 0.498 * 255 = 0x7F. INVDESTCOLOR over blue is (1, 1, 0), which lets red through whole.
    // BOTHINVSRCALPHA as a destination factor stands for the source alpha, so blue becomes 0x80.
    // BOTHSRCALPHA as a source factor also sets the destination to one minus source alpha, so the
    // ONE in its row is ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_SRCBLEND, c.source);
        device->SetRenderState(D3DRS_DESTBLEND, c.destination);
        ClearTo(c.clear);
        device->BeginScene();
        DrawScreenRect(0, 0, kSize, kSize, 0x80FF0000);
        device->EndScene();
        EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), c.expected));
    }
}

// A red quad at depth 0.3 first, then a blue one at 0.6 over it.
TEST_F(GLPipelineTest, DepthTestAndDepthWrite) {
    struct Case {
        const char* name;
        DWORD zEnable, zWriteForFirst, zFunc;
        D3DCOLOR expected;
    };
    // The second quad's 0.6 is compared with the stored depth. After a written first quad that is
    // 0.3, so LESSEQUAL rejects blue and GREATER accepts it. When the first quad is not written,
    // blue meets the cleared depth instead and passes.
    const Case cases[] = {
        {"nearer stays in front", D3DZB_TRUE, TRUE, D3DCMP_LESSEQUAL, 0xFFFF0000},
        {"depth test off: last drawn wins", D3DZB_FALSE, TRUE, D3DCMP_LESSEQUAL, 0xFF0000FF},
        {"first not written: the far one passes", D3DZB_TRUE, FALSE, D3DCMP_LESSEQUAL, 0xFF0000FF},
        {"GREATER keeps the far one", D3DZB_TRUE, TRUE, D3DCMP_GREATER, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_ZENABLE, c.zEnable);
        // The first quad is drawn with LESSEQUAL in all cases, so the function under test governs
        // only the second quad. This also undoes the GREATER or other function left by the
        // previous case.
        device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        device->SetRenderState(D3DRS_ZWRITEENABLE, c.zWriteForFirst);
        ClearTo(0xFF000000);
        device->BeginScene();
        DrawScreenRect(0, 0, kSize, kSize, 0xFFFF0000, 0.3f);
        // These two changes fall between draws of one scene and must affect the second quad only.
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_ZFUNC, c.zFunc);
        DrawScreenRect(0, 0, kSize, kSize, 0xFF0000FF, 0.6f);
        device->EndScene();
        EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), c.expected));
    }
}

TEST_F(GLPipelineTest, WireframeFillDrawsOnlyTheEdges) {
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    ClearTo(0xFF000000);
    device->BeginScene();
    // The rectangle is two triangles, so wireframe also draws their shared diagonal. The inside
    // sample at (20, 30) has x + y = 50, well away from it, and a filled rectangle would paint it
    // white.
    DrawScreenRect(8, 8, 56, 56, 0xFFFFFFFF);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(30, 8), 0xFFFFFFFF)) << "top edge";
    EXPECT_TRUE(SameColour(Pixel(20, 30), 0xFF000000)) << "inside, off the diagonal x + y = 64";
}

TEST_F(GLPipelineTest, CullingKeepsClockwiseFacesAndClipPlanesCutInWorldSpace) {
    SetCamera();
    // The vertices carry no colour, and unlit drawing takes them as white, so a visible quad reads
    // 0xFFFFFFFF and a culled one leaves the black clear colour.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    struct Case {
        const char* name;
        DWORD cull;
        bool clockwise;
        bool visible;
    };
    // The D3D cull mode names the winding that is thrown away, not the one that is kept. The
    // normal is the same in all cases, so only the vertex order can decide the outcome.
    const Case cases[] = {
        {"CCW culling, clockwise quad", D3DCULL_CCW, true, true},
        {"CCW culling, counter-clockwise quad", D3DCULL_CCW, false, false},
        {"CW culling, clockwise quad", D3DCULL_CW, true, false},
        {"no culling, counter-clockwise quad", D3DCULL_NONE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        device->SetRenderState(D3DRS_CULLMODE, c.cull);
        ClearTo(0xFF000000);
        device->BeginScene();
        DrawFacingQuad(10, {0, 0, -1}, c.clockwise);
        device->EndScene();
        EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), c.visible ? 0xFFFFFFFF : 0xFF000000));
    }

    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    // The plane (a, b, c, d) keeps points where ax + by + cz + d >= 0. At depth 10, column 8 lies
    // near x = -7.3 and is cut, while column 56 lies near x = 7.7 and stays.
    const float keepRight[4] = {1, 0, 0, 0}; // x >= 0 in world space
    device->SetClipPlane(0, keepRight);
    // Setting a plane does not switch it on: this state is a bit mask with one bit for each plane
    // in use.
    device->SetRenderState(D3DRS_CLIPPLANEENABLE, D3DCLIPPLANE0);
    ClearTo(0xFF000000);
    device->BeginScene();
    DrawFacingQuad(10);
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(8, kCentre), 0xFF000000));
    EXPECT_TRUE(SameColour(Pixel(kSize - 8, kCentre), 0xFFFFFFFF));
}

// A box-shaped shadow volume standing through the floor, drawn with two-sided stencil
// (clockwise faces increment where they pass the depth test, counter-clockwise ones
// decrement): only the floor inside the box keeps a count, and only there does the shadow
// quad darken it.
TEST_F(GLPipelineTest, TwoSidedStencilShadowVolumeDarkensOnlyTheShadowedFloor) {
    SetCamera();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    ClearTo(0xFF000000);
    device->BeginScene();

    // The floor: a grey quad at depth 10 (vertex colour through the unlit path: white, so
    // use the texture factor for grey).
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF808080);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    // The floor must be drawn while depth writes are still on, because the volume's faces are
    // counted by testing them against the floor's depth.
    DrawFacingQuad(10);

    // The volume: the box -3..3 x -3..3 x 5..15, outward faces clockwise.
    std::vector<D3DXVECTOR3> triangles;
    // The box reaches from depth 5 to 15, so the floor at depth 10 cuts through it and its back
    // face lies hidden behind the floor.
    const D3DXVECTOR3 lo(-3, -3, 5), hi(3, 3, 15);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            D3DXVECTOR3 corner[4];
            // Bit 0 of k picks the low or high end along u, and bit 1 does so along v. For axis 0
            // and side 1, k = 1 gives (3, 3, 5) and k = 2 gives (3, -3, 15).
            for (int k = 0; k < 4; ++k) {
                float c[3];
                const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                c[axis] = side ? (&hi.x)[axis] : (&lo.x)[axis];
                c[u] = (k & 1) ? (&hi.x)[u] : (&lo.x)[u];
                c[v] = (k & 2) ? (&hi.x)[v] : (&lo.x)[v];
                corner[k] = {c[0], c[1], c[2]};
            }
            D3DXVECTOR3 outward(0, 0, 0);
            (&outward.x)[axis] = side ? 1.0f : -1.0f;
            // The two halves share the diagonal from corner 1 to corner 2, so together they cover
            // the face without gap or overlap.
            static const int kHalves[2][3] = {{0, 1, 2}, {1, 3, 2}};
            for (const int* t : kHalves) {
                D3DXVECTOR3 a = corner[t[0]], b = corner[t[1]], c = corner[t[2]], e1 = b - a, e2 = c - a, n;
                D3DXVec3Cross(&n, &e1, &e2);
                // In this left-handed space a triangle is clockwise to a viewer whom its cross
                // product points at. For axis 0 the edges run along +y and +z and their product is
                // +x: right for side 1, but inward for side 0, where b and c are exchanged.
                if (D3DXVec3Dot(&n, &outward) < 0)
                    std::swap(b, c);
                triangles.insert(triangles.end(), {a, b, c});
            }
        }
    // The volume may only count. If it wrote depth, its faces would hide one another and spoil the
    // count, and if it wrote colour, it would paint over the floor. Culling is off because both
    // windings have to be rasterised.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, TRUE);
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    // INCR and DECR wrap around instead of saturating, and the result depends on it. At column 20
    // the x = -3 side, seen from inside, is drawn before the front face: the count goes from 0 to
    // 255 and back to 0. A saturating decrement would stay at 0 and the increment would then leave
    // a false shadow.
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_INCR);
    device->SetRenderState(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    device->SetRenderState(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_DECR);
    // The vertices are bare positions, so the format and the stride of one D3DXVECTOR3 must agree.
    device->SetFVF(D3DFVF_XYZ);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, UINT(triangles.size() / 3), triangles.data(),
                                      sizeof(D3DXVECTOR3)),
              S_OK)
        << device->LastProgramError();

    // The shadow: half-transparent black wherever 1 <= count.
    device->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
    // The shadow pass is one flat rectangle that needs a single stencil rule, so the separate
    // counter-clockwise settings are taken out of play.
    device->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE);
    device->SetRenderState(D3DRS_STENCILREF, 1);
    // D3D compares the reference with the stored value in that order, so LESSEQUAL means 1 <=
    // count.
    device->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
    device->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Stage 0 still selects the grey texture factor from the floor draw. Colour and alpha must
    // both come from the vertex again to blend black at alpha 0x80, which leaves 0.498 * 0x80 =
    // 0x40 of the floor.
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    DrawScreenRect(0, 0, kSize, kSize, 0x80000000);
    device->EndScene();

    // The view ray enters by the front face at depth 5, which adds one, and the back face at depth
    // 15 fails against the floor, so the count stays 1.
    EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF404040)) << "floor inside the volume";
    // At column 20 the ray moves about 0.36 units left per unit of depth. It enters the front face
    // at x = -1.8 and leaves by the side x = -3 near depth 8.4, before the floor, so one increment
    // and one decrement cancel.
    EXPECT_TRUE(SameColour(Pixel(20, kCentre), 0xFF808080)) << "seen through the volume, floor outside it";
    EXPECT_TRUE(SameColour(Pixel(4, kCentre), 0xFF808080)) << "beside the volume";
}

TEST_F(GLPipelineTest, RenderToTextureKeepsRowsAndSwitchesBack) {
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(32, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
        S_OK);
    IDirect3DSurface9* surface = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depth = nullptr;
    target->GetSurfaceLevel(0, &surface);
    // The Get calls hand out references, which is why the back buffer and the depth surface are
    // released at the end along with the texture's own surface.
    device->GetRenderTarget(0, &backBuffer);
    device->GetDepthStencilSurface(&depth);

    device->SetRenderTarget(0, surface);
    // The depth surface belongs to the 64 x 64 back buffer, so it is detached while the 32 x 32
    // target is in use. The clear below accordingly names only the colour target.
    device->SetDepthStencilSurface(nullptr);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00, 1, 0);
    device->BeginScene();
    DrawScreenRect(0, 0, 16, 16, 0xFFFF0000); // top-left quarter red
    device->EndScene();
    EXPECT_TRUE(SameColour(Pixel(4, 4, surface), 0xFFFF0000));
    EXPECT_TRUE(SameColour(Pixel(28, 28, surface), 0xFF00FF00));

    // The back buffer is restored before the texture is bound for sampling, so the texture is
    // never read while it is also being drawn to.
    device->SetRenderTarget(0, backBuffer);
    device->SetDepthStencilSurface(depth);
    ClearTo(0xFF000000);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->BeginScene();
    DrawScreenRect(0, 0, kSize, kSize, 0xFFFFFFFF);
    device->EndScene();
    // GL counts rows from the bottom and D3D from the top. If the rendered rows came out flipped,
    // the red quarter would appear at the bottom left and this pixel would be green.
    EXPECT_TRUE(SameColour(Pixel(8, 8), 0xFFFF0000)) << "top-left stays top-left";
    EXPECT_TRUE(SameColour(Pixel(kSize - 8, kSize - 8), 0xFF00FF00));
    EXPECT_TRUE(SameColour(Pixel(kSize - 8, 8), 0xFF00FF00));

    device->SetTexture(0, nullptr);
    depth->Release();
    backBuffer->Release();
    surface->Release();
    target->Release();
}

// Camera-space reflection vectors look up a cube map whose faces each hold one colour: a
// quad facing the camera reflects straight back (negative z face); tilted normals send the
// reflection sideways (negative x face).
TEST_F(GLPipelineTest, CubeMapLookupWithCameraSpaceReflectionVector) {
    // The colours follow the D3D face order +x, -x, +y, -y, +z, -z, so a D3DCUBEMAP_FACES value
    // serves directly as the index.
    const D3DCOLOR faceColours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(8, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &cube), S_OK);
    for (DWORD face = 0; face < 6; ++face) {
        D3DLOCKED_RECT locked;
        cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + 4 * x,
                            &faceColours[face], 4);
        cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    SetCamera();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, cube);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    // A cube lookup needs a direction of three components, so all three parts of the generated
    // vector have to pass through the texture transform.
    device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);

    struct Case {
        const char* name;
        D3DXVECTOR3 normal;
        D3DCUBEMAP_FACES face;
    };
    const float h = std::sqrt(0.5f);
    // With E = (0, 0, -1) pointing to the eye, the reflection is 2(E.N)N - E. For N = (-h, 0, -h),
    // E.N is h and 2hN is (-1, 0, -1), so the result is (-1, 0, 0), the negative x face. In the
    // same way (0, h, -h) gives (0, 1, 0).
    const Case cases[] = {
        {"facing the camera", {0, 0, -1}, D3DCUBEMAP_FACE_NEGATIVE_Z},
        {"turned toward -x", {-h, 0, -h}, D3DCUBEMAP_FACE_NEGATIVE_X},
        {"turned toward +y", {0, h, -h}, D3DCUBEMAP_FACE_POSITIVE_Y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTo(0xFF000000);
        device->BeginScene();
        // A half-width of 1 at depth 10 covers only about three pixels on either side of the
        // centre, which is still enough for the pixel read below.
        DrawFacingQuad(10, c.normal, true, 1); // small: the view ray stays close to +z
        device->EndScene();
        EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), faceColours[c.face]));
    }
    device->SetTexture(0, nullptr);
    cube->Release();
}

TEST_F(GLPipelineTest, IndexedDrawsFromBuffersWithSixteenAndThirtyTwoBitIndices) {
    // If the base vertex were ignored, the indices would reach the padding at (0, 0), both
    // triangles would have no area, and the centre would stay black.
    const TScreenVertexRecord vertices[] = {
        {0, 0, 0.5f, 1, 0xFF0000FF, 0, 0},  {0, 0, 0.5f, 1, 0xFF0000FF, 0, 0}, // unused padding
        {0, 0, 0.5f, 1, 0xFF00FF00, 0, 0},  {64, 0, 0.5f, 1, 0xFF00FF00, 0, 0},
        {0, 64, 0.5f, 1, 0xFF00FF00, 0, 0}, {64, 64, 0.5f, 1, 0xFF00FF00, 0, 0},
    };
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(
        device->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, kScreenFVF, D3DPOOL_MANAGED, &buffer),
        S_OK);
    void* bytes = nullptr;
    // A size of zero locks the whole buffer.
    buffer->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, vertices, sizeof vertices);
    buffer->Unlock();
    for (D3DFORMAT format : {D3DFMT_INDEX16, D3DFMT_INDEX32}) {
        SCOPED_TRACE(format);
        const UINT size = format == D3DFMT_INDEX16 ? 2 : 4;
        IDirect3DIndexBuffer9* indices = nullptr;
        ASSERT_EQ(device->CreateIndexBuffer(6 * size, 0, format, D3DPOOL_MANAGED, &indices), S_OK);
        const uint32_t values[6] = {0, 1, 2, 1, 3, 2}; // relative to base vertex 2
        indices->Lock(0, 0, &bytes, 0);
        // The indices are written one by one because their width varies. For 16-bit indices the
        // copy takes the first two bytes of each 32-bit value, which are its low half on a
        // little-endian machine.
        for (int i = 0; i < 6; ++i)
            std::memcpy(static_cast<uint8_t*>(bytes) + i * size, &values[i], size);
        indices->Unlock();
        ClearTo(0xFF000000);
        device->SetFVF(kScreenFVF);
        device->SetStreamSource(0, buffer, 0, sizeof(TScreenVertexRecord));
        device->SetIndices(indices);
        device->BeginScene();
        // After the base vertex come the lowest index used, 0, the number of vertices spanned, 4,
        // the first index, 0, and the number of triangles, 2.
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 2, 0, 4, 0, 2), S_OK);
        device->EndScene();
        EXPECT_TRUE(SameColour(Pixel(kCentre, kCentre), 0xFF00FF00));
        // The next pass creates another index buffer, so this one is detached from the device
        // before its reference is dropped.
        device->SetIndices(nullptr);
        indices->Release();
    }
    device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

} // namespace
} // namespace d3d
