/*
 * Checks a Direct3D 9 device that keeps what was asked of it in Clears, Draws and PresentCount,
 * where tests can read it back. The fixture tests share one pattern: set states and bindings on
 * the fixture's device, make a call, then compare its HRESULT, the records or the getters'
 * answers. Draws need an open scene, so the tests that expect one to succeed call BeginScene
 * first. Device loss, regain and window size are driven by the Simulate calls. The last test does
 * without the fixture and sets up a TNullDirect3D from a TAdapterConfig of its own.
 */
#include "d3d/d3dx_math.h"
#include "d3d_testing/null_device_fixture.h"

#include <array>
#include <cstring>

namespace d3d {
namespace {

// Tests that need an out-of-range vertex count on there being exactly three here: 0 to 2 are
// valid, 3 is the first one past the end.
const XyzVertex kTriangle[3] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};

TEST_F(NullDeviceTest, CreationTakesTheWindowSizeAndDesktopFormatWhenLeftOpen) {
    EXPECT_EQ(presentParameters.BackBufferWidth, 64u);
    EXPECT_EQ(presentParameters.BackBufferHeight, 32u);
    EXPECT_EQ(presentParameters.BackBufferFormat, D3DFMT_X8R8G8B8);

    // GetBackBuffer hands out a reference, so the surface must be released once its description
    // has been read.
    IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
    D3DSURFACE_DESC desc;
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    backBuffer->Release();

    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 32u);
}

TEST_F(NullDeviceTest, StartsWithTheDocumentedDefaultStates) {
    struct Case {
        D3DRENDERSTATETYPE state;
        DWORD value;
    };
    const Case cases[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE}, // there is an automatic depth buffer
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
    };
    // The value starts at 0 for each state, and a failed read ends the test, so a leftover from
    // the previous state cannot pass for an answer.
    for (const Case& c : cases) {
        DWORD value = 0;
        ASSERT_EQ(device->GetRenderState(c.state, &value), S_OK);
        EXPECT_EQ(value, c.value) << "render state " << c.state;
    }
    // One variable serves all three reads. Each expected value differs from the one before it,
    // starting from 0, so a read that left it untouched would fail its check. Stage 3 is expected
    // to use texture coordinate set 3, its own number.
    DWORD op = 0;
    device->GetTextureStageState(0, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_MODULATE));
    device->GetTextureStageState(1, D3DTSS_COLOROP, &op);
    EXPECT_EQ(op, DWORD(D3DTOP_DISABLE));
    device->GetTextureStageState(3, D3DTSS_TEXCOORDINDEX, &op);
    EXPECT_EQ(op, 3u);
}

TEST_F(NullDeviceTest, RecordsClearsAndDrawsWithTheStateTheyRanUnder) {
    IDirect3DVertexBuffer9* buffer = VertexBuffer(kTriangle, sizeof kTriangle);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    // Lighting is off for the draw and on again before the records are looked at. The record must
    // therefore hold a copy of the states at the time of the draw; one that looked at the device's
    // current states would show TRUE.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, buffer, 0, sizeof(XyzVertex));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), S_OK);
    device->SetRenderState(D3DRS_LIGHTING, TRUE);
    ASSERT_EQ(device->EndScene(), S_OK);
    ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);

    // The sizes are asserted, not just expected, because the lines after them index the first
    // element and would read outside an empty list.
    ASSERT_EQ(device->Clears.size(), 1u);
    EXPECT_EQ(device->Clears[0].Color, 0xFF102030u);
    ASSERT_EQ(device->Draws.size(), 1u);
    const TDrawRecord& draw = device->Draws[0];
    EXPECT_EQ(draw.Call.Type, D3DPT_TRIANGLELIST);
    EXPECT_EQ(draw.State.RenderState(D3DRS_LIGHTING), DWORD(FALSE));
    EXPECT_EQ(draw.State.FVF, D3DFVF_XYZ);
    EXPECT_EQ(draw.State.Streams[0].Buffer, buffer);
    EXPECT_EQ(device->PresentCount, 1);
    buffer->Release();
}

TEST_F(NullDeviceTest, DrawPrimitiveUPCopiesTheVerticesAndUnsetsStreamZero) {
    IDirect3DVertexBuffer9* buffer = VertexBuffer(kTriangle, sizeof kTriangle);
    // Binding a real buffer first gives the last check its meaning: stream 0 has something to lose
    // when DrawPrimitiveUP runs.
    device->SetStreamSource(0, buffer, 0, sizeof(XyzVertex));
    device->SetFVF(D3DFVF_XYZ);
    device->BeginScene();
    XyzVertex vertices[3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof(XyzVertex)), S_OK);
    vertices[0].x = 99; // the record keeps the data as it was at the draw
    device->EndScene();

    ASSERT_EQ(device->Draws.size(), 1u);
    // One triangle is three vertices, so the record holds 3 times the stride in bytes, which is
    // the size of the whole array.
    ASSERT_EQ(device->Draws[0].UserVertices.size(), sizeof vertices);
    // The record holds raw bytes, so the first float is copied out with memcpy rather than read
    // through a cast pointer. It must be 1, the x before the caller changed it to 99.
    float first;
    std::memcpy(&first, device->Draws[0].UserVertices.data(), sizeof first);
    EXPECT_EQ(first, 1.0f);

    IDirect3DVertexBuffer9* stream = nullptr;
    UINT offset = 0, stride = 0;
    device->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, nullptr);
    buffer->Release();
}

TEST_F(NullDeviceTest, RefusesDrawsAndClearsThatWouldReadOrWriteOutOfBounds) {
    IDirect3DVertexBuffer9* buffer = VertexBuffer(kTriangle, sizeof kTriangle);
    IDirect3DIndexBuffer9* indices = nullptr;
    // Six bytes hold three 16-bit indices, at positions 0 to 2.
    ASSERT_EQ(device->CreateIndexBuffer(6, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), S_OK);
    void* bytes = nullptr;
    // An offset and size of 0 lock the whole buffer.
    indices->Lock(0, 0, &bytes, 0);
    const uint16_t values[3] = {0, 1, 3}; // 3 lies past the three vertices
    std::memcpy(bytes, values, sizeof values);
    indices->Unlock();

    // Each refusal below is meant to have one cause, so the order matters: the scene is opened,
    // then the vertex format and stream are set, then the indices, with a draw tried before each
    // missing piece is supplied.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "outside a scene";
    ASSERT_EQ(device->BeginScene(), S_OK);
    EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL) << "nested scene";
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3DERR_INVALIDCALL) << "no vertex input";
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, buffer, 0, sizeof(XyzVertex));
    // Starting at vertex 1, a triangle reads vertices 1, 2 and 3, one more than the buffer has.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 1, 1), D3DERR_INVALIDCALL) << "past the buffer";
    // A strip of one triangle takes 1 + 2 = 3 vertices, which just fits. This is the first of the
    // two draws counted at the end.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 1), S_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL)
        << "no indices";
    device->SetIndices(indices);
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL)
        << "index past the vertices";
    // One line uses only the indices 0 and 1, so the bad 3 at position 2 is not reached and the
    // draw passes. Only the span drawn is checked, not the whole buffer.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, 2, 0, 1), S_OK);
    // A line starting at position 2 needs positions 2 and 3, but the last position is 2.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_LINELIST, 0, 0, 2, 2, 1), D3DERR_INVALIDCALL)
        << "indices past the index buffer";
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 0), S_OK) << "nothing to draw";
    // Position and normal take 24 bytes, while the bound stride is that of a bare position, 12
    // bytes. The same format makes the DrawPrimitiveUP below fail too.
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL);
    EXPECT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL)
        << "stride shorter than a vertex";
    const XyzVertex user[1] = {{0, 0, 0}};
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, user, sizeof(XyzVertex)), D3DERR_INVALIDCALL);
    // Three floats from offset 4 end at byte 16, past a stride of 12.
    const D3DVERTEXELEMENT9 pastTheStride[] = {
        {0, 4, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0}, D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    device->CreateVertexDeclaration(pastTheStride, &declaration);
    device->SetVertexDeclaration(declaration);
    // Stream 0 is bound again so that the element's offset, not a missing buffer, is the reason
    // for the refusal.
    device->SetStreamSource(0, buffer, 0, sizeof(XyzVertex));
    EXPECT_EQ(device->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL) << "element past the stride";
    device->SetFVF(D3DFVF_XYZ);
    declaration->Release();
    device->EndScene();
    // Two draws are recorded: the strip and the first line list. The refused ones leave no record,
    // and neither does the successful draw of zero primitives.
    EXPECT_EQ(device->Draws.size(), 2u);

    device->SetDepthStencilSurface(nullptr);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1, 0), D3DERR_INVALIDCALL) << "no depth buffer";
    IDirect3DSurface9* d16 = nullptr;
    // D16 holds depth only, so with this surface bound a stencil clear is refused while a depth
    // clear succeeds.
    device->CreateDepthStencilSurface(64, 32, D3DFMT_D16, D3DMULTISAMPLE_NONE, 0, FALSE, &d16);
    device->SetDepthStencilSurface(d16);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1, 0), D3DERR_INVALIDCALL) << "no stencil bits";
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1, 0), S_OK);
    d16->Release();
    indices->Release();
    buffer->Release();
}

// The bounds of a span are remembered: a rewrite of the indices, another span and another
// base vertex must each be checked anew.
TEST_F(NullDeviceTest, IndexChecksFollowRewrittenIndicesSpansAndBaseVertices) {
    IDirect3DVertexBuffer9* buffer = VertexBuffer(kTriangle, sizeof kTriangle);
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), S_OK);
    // Fills all six indices through a lock of the whole buffer. Each Lock and Unlock pair is a
    // rewrite after which bounds found earlier no longer hold.
    const auto write = [&](std::array<uint16_t, 6> values) {
        void* bytes = nullptr;
        indices->Lock(0, 0, &bytes, 0);
        std::memcpy(bytes, values.data(), sizeof values);
        indices->Unlock();
    };
    // Two triangles: 0, 1, 2 from position 0 and 1, 2, 3 from position 3.
    write({0, 1, 2, 1, 2, 3});
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetFVF(D3DFVF_XYZ);
    device->SetStreamSource(0, buffer, 0, sizeof(XyzVertex));
    device->SetIndices(indices);
    struct Case {
        INT base;
        UINT start;
        HRESULT expected;
        const char* what;
    };
    // The base is added to each index before the check. With base -1 the second triangle becomes
    // 0, 1, 2 and fits, while the first becomes -1, 0, 1 and does not; with base 1 the first
    // becomes 1, 2, 3. The last case repeats the first to show that the refusals in between did
    // not spoil its result.
    for (const Case& c :
         {Case{0, 0, S_OK, "first triangle"}, Case{0, 3, D3DERR_INVALIDCALL, "second names 3"},
          Case{-1, 3, S_OK, "second moved down"}, Case{-1, 0, D3DERR_INVALIDCALL, "below 0"},
          Case{1, 0, D3DERR_INVALIDCALL, "first moved up"}, Case{0, 0, S_OK, "first again"}})
        EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, c.base, 0, 3, c.start, 1), c.expected)
            << c.what;
    // The new values turn both earlier answers at base 0 around: position 0 was accepted and must
    // now be refused, position 3 was refused and must now be accepted. Bounds kept from before the
    // rewrite would fail both.
    write({0, 1, 5, 0, 1, 2});
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1), D3DERR_INVALIDCALL)
        << "rewritten past the vertices";
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 3, 1), S_OK) << "rewritten within";
    // A write through the locked pointer is no call that the device could notice. The span
    // accepted just above must therefore be looked at afresh while the lock is held, and the 7
    // found.
    void* bytes = nullptr;
    indices->Lock(0, 0, &bytes, 0);
    static_cast<uint16_t*>(bytes)[3] = 7;
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 3, 1), D3DERR_INVALIDCALL)
        << "written while locked";
    indices->Unlock();
    device->EndScene();
    indices->Release();
    buffer->Release();
}

TEST_F(NullDeviceTest, LostDeviceIgnoresRenderingAndResetsOnlyWhenDefaultPoolObjectsAreGone) {
    IDirect3DTexture9* managed = nullptr;
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), S_OK);
    ASSERT_EQ(
        device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &target),
        S_OK);
    // A state away from its default and a bound default-pool texture are what the successful Reset
    // must later undo.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, target);

    device->SimulateLoss();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Clear on a lost device reports success yet adds no record, so callers learn of the loss from
    // Present or TestCooperativeLevel.
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0), S_OK);
    EXPECT_TRUE(device->Clears.empty());
    EXPECT_EQ(device->Reset(&presentParameters), D3DERR_DEVICELOST);

    device->SimulateRegain();
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // The bound texture does not count (Reset unbinds it); the caller's reference does.
    EXPECT_EQ(device->Reset(&presentParameters), D3DERR_INVALIDCALL);
    // A refused Reset changes nothing: the device still waits for one that succeeds.
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // This was the caller's last reference. The texture stays bound to stage 0 until Reset unbinds
    // it.
    target->Release();
    device->SimulateWindowResize(100, 50);
    // Creation wrote 64 and 32 into these fields. They must go back to 0, or Reset would be asked
    // for the old size instead of taking the window's new one.
    presentParameters.BackBufferWidth = 0;
    presentParameters.BackBufferHeight = 0;
    ASSERT_EQ(device->Reset(&presentParameters), S_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), S_OK);
    EXPECT_EQ(presentParameters.BackBufferWidth, 100u) << "size 0 takes the window's client size";
    EXPECT_EQ(presentParameters.BackBufferHeight, 50u);
    DWORD lighting = FALSE;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    EXPECT_EQ(lighting, DWORD(TRUE)) << "states return to their defaults";
    D3DLOCKED_RECT locked;
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), S_OK) << "managed textures survive";
    managed->UnlockRect(0);
    managed->Release();
}

TEST_F(NullDeviceTest, RenderTargetsSwitchTheViewport) {
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        device->CreateTexture(16, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &texture),
        S_OK);
    IDirect3DSurface9* surface = nullptr;
    texture->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetRenderTarget(0, &backBuffer);

    // Setting target 0 also resets the viewport to cover it, here 16 x 8, the size of the
    // texture's only level.
    ASSERT_EQ(device->SetRenderTarget(0, surface), S_OK);
    D3DVIEWPORT9 viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 16u);
    EXPECT_EQ(viewport.Height, 8u);
    viewport.Width = 32;
    EXPECT_EQ(device->SetViewport(&viewport), D3DERR_INVALIDCALL) << "wider than the target";
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    EXPECT_EQ(device->Clears.back().RenderTarget, surface);

    // Made without the render target usage, so its surface can't become target 0. Target 0 can't
    // be null either.
    IDirect3DTexture9* plain = nullptr;
    device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &plain);
    IDirect3DSurface9* plainSurface = nullptr;
    plain->GetSurfaceLevel(0, &plainSurface);
    EXPECT_EQ(device->SetRenderTarget(0, plainSurface), D3DERR_INVALIDCALL) << "not a render target";
    EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);

    // Going back to the back buffer widens the viewport again, from 16 to 64, without a
    // SetViewport call.
    device->SetRenderTarget(0, backBuffer);
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    plainSurface->Release();
    plain->Release();
    backBuffer->Release();
    surface->Release();
    texture->Release();
}

TEST_F(NullDeviceTest, LightsTransformsAndClipPlanes) {
    D3DLIGHT9 light;
    // Light 3 has not been set, so reading it fails until LightEnable creates it with the
    // defaults: a white directional light along +z.
    EXPECT_EQ(device->GetLight(3, &light), D3DERR_INVALIDCALL);
    ASSERT_EQ(device->LightEnable(3, TRUE), S_OK);
    ASSERT_EQ(device->GetLight(3, &light), S_OK);
    EXPECT_EQ(light.Type, D3DLIGHT_DIRECTIONAL);
    EXPECT_EQ(light.Diffuse.r, 1.0f);
    EXPECT_EQ(light.Direction.z, 1.0f);
    // The light types run from 1 to 3, so 9 names none of them.
    light.Type = static_cast<D3DLIGHTTYPE>(9);
    EXPECT_EQ(device->SetLight(0, &light), D3DERR_INVALIDCALL);

    D3DXMATRIX world, doubled;
    D3DXMatrixTranslation(&world, 1, 2, 3);
    D3DXMatrixScaling(&doubled, 2, 2, 2);
    device->SetTransform(D3DTS_WORLD, &world);
    device->MultiplyTransform(D3DTS_WORLD, &doubled); // doubled * world
    D3DXMATRIX current;
    device->GetTransform(D3DTS_WORLD, &current);
    // The order shows in the translation: doubled * world keeps it at 1, 2, 3, whereas world *
    // doubled would scale it to 2, 4, 6.
    EXPECT_EQ(current, doubled * world);
    // 4 lies between the projection state, 3, and the first texture state, 16, so it names no
    // transform.
    EXPECT_EQ(device->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(4), &world), D3DERR_INVALIDCALL);

    const float plane[4] = {0, 1, 0, -2};
    // Plane indices start at 0, so the count itself is the first invalid one.
    EXPECT_EQ(device->SetClipPlane(kMaxClipPlanes, plane), D3DERR_INVALIDCALL);
    device->SetClipPlane(1, plane);
    float read[4] = {};
    device->GetClipPlane(1, read);
    EXPECT_EQ(read[3], -2.0f);
}

TEST(NullDirect3D, AnswersItsConfiguredAdapter) {
    TAdapterConfig config;
    config.Caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
    // Refuses D24S8 only when it is asked for as a depth-stencil format; other formats and other
    // usages pass. The two CheckDeviceFormat calls below differ only in the format, D24S8 against
    // D16.
    config.SupportsFormat = [](D3DFORMAT format, DWORD usage, D3DRESOURCETYPE) {
        return !(format == D3DFMT_D24S8 && (usage & D3DUSAGE_DEPTHSTENCIL));
    };
    auto* direct3D = new TNullDirect3D(config);
    D3DCAPS9 caps;
    direct3D->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    // The low 16 bits carry the version, major in the upper byte: 1.4 is 0x104.
    EXPECT_EQ(caps.PixelShaderVersion & 0xFFFF, 0x104u);
    EXPECT_EQ(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                          D3DRTYPE_SURFACE, D3DFMT_D24S8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_DEPTHSTENCIL,
                                          D3DRTYPE_SURFACE, D3DFMT_D16),
              S_OK);
    EXPECT_EQ(direct3D->GetAdapterModeCount(0, D3DFMT_X8R8G8B8), 3u);
    D3DDISPLAYMODE mode;
    // Modes are numbered from 0, so with three of them the index 3 is one too many.
    EXPECT_EQ(direct3D->EnumAdapterModes(0, D3DFMT_X8R8G8B8, 3, &mode), D3DERR_INVALIDCALL);

    D3DPRESENT_PARAMETERS pp;
    IDirect3DDevice9* device = nullptr;
    struct Case {
        const char* name;
        void (*spoil)(D3DPRESENT_PARAMETERS&);
    };
    const Case refused[] = {
        {"depth format as back buffer", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferFormat = D3DFMT_D16; }},
        {"colour format as depth buffer",
         [](D3DPRESENT_PARAMETERS& p) {
             p.EnableAutoDepthStencil = TRUE;
             p.AutoDepthStencilFormat = D3DFMT_X8R8G8B8;
         }},
        {"back buffer wider than any surface", [](D3DPRESENT_PARAMETERS& p) { p.BackBufferWidth = 100000; }},
    };
    // Each case spoils its own set of parameters, so one case's change can't cause the refusal of
    // the next.
    for (const Case& c : refused) {
        D3DPRESENT_PARAMETERS spoilt;
        c.spoil(spoilt);
        EXPECT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &spoilt, &device), D3DERR_INVALIDCALL)
            << c.name;
    }

    // The configured result is set only after the loop. Set earlier, it could stand in for the
    // refusals that the parameters themselves must cause.
    direct3D->Config().CreateDeviceResult = D3DERR_NOTAVAILABLE;
    EXPECT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(device, nullptr);
    direct3D->Release();
}

} // namespace
} // namespace d3d
