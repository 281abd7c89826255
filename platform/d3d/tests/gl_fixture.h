// A headless GL device with a 64 x 64 back buffer and a stencil depth buffer, helpers to
// draw large flat shapes, and pixel reads.
#pragma once

#include "d3d/d3dx_math.h"
#include "d3d_testing/gl_headless_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace d3d {

// Software rendering rounds colour channels differently from hardware: a channel may be off
// by this much from the exact value and still count as the same colour.
constexpr int kChannelTolerance = 3;

// The back buffer's edge length in the GL tests.
constexpr UINT kSize = 64;
constexpr UINT kCentre = kSize / 2;

class GLDeviceTest : public testing::Test {
protected:
    GLDeviceTest();
    ~GLDeviceTest() override;

    // The pixel at (x, y), top row 0, as 0xAARRGGBB, from the current render target.
    D3DCOLOR Pixel(UINT x, UINT y, IDirect3DSurface9* surface = nullptr);
    // A rectangle of screen pixels [x1, x2) x [y1, y2) in one colour, drawn pre-transformed.
    void DrawScreenRect(float x1, float y1, float x2, float y2, D3DCOLOR colour, float z = 0.5f);
    // A managed texture of the size filled with one ARGB colour (A8R8G8B8 unless given).
    IDirect3DTexture9* SolidTexture(UINT size, D3DCOLOR colour, D3DFORMAT format = D3DFMT_A8R8G8B8);
    void ClearTo(D3DCOLOR colour);
    // Camera at the origin looking down +z, 90 degree field, square: at z = 10 the view
    // spans -10..10 on both axes.
    void SetCamera();

    TGLDirect3D* direct3D = nullptr;
    TGLDevice* device = nullptr;
    D3DPRESENT_PARAMETERS presentParameters;
};

// The bits of a float render state.
DWORD FloatState(float value);

// Whether each channel of the two colours lies within kChannelTolerance.
testing::AssertionResult SameColour(D3DCOLOR actual, D3DCOLOR expected);

} // namespace d3d
