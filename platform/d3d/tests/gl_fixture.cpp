/*
 * Makes a headless device for each test and gives the tests short ways to clear, draw and read
 * back. A typical test calls ClearTo, draws with DrawScreenRect between BeginScene and EndScene,
 * then passes the result of Pixel to SameColour. The helpers work on the one device the fixture
 * holds and change its state: DrawScreenRect leaves its vertex format set, and SetCamera its
 * transforms.
 */
#include "gl_fixture.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace d3d {

GLDeviceTest::GLDeviceTest() {
    std::string error;
    // ASSERT macros return from the function and cannot be used in a constructor, hence the
    // failure added by hand.
    device = CreateHeadlessDevice(kSize, kSize, direct3D, presentParameters, error);
    if (!device)
        ADD_FAILURE() << error;
}

GLDeviceTest::~GLDeviceTest() {
    if (device)
        device->Release();
    direct3D->Release();
}

// Copies the whole surface for each pixel asked for, so it suits a few probes, not a scan. Rows
// are packed without padding. On failure it returns 0 after marking the test as failed.
D3DCOLOR GLDeviceTest::Pixel(UINT x, UINT y, IDirect3DSurface9* surface) {
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    if (FAILED(device->ReadPixels(surface, pixels, width, height)) || x >= width || y >= height) {
        ADD_FAILURE() << "cannot read pixel " << x << ", " << y;
        return 0;
    }
    return pixels[size_t(y) * width + x];
}

void GLDeviceTest::DrawScreenRect(float x1, float y1, float x2, float y2, D3DCOLOR colour, float z) {
    const TScreenVertexRecord quad[4] = {
        {x1, y1, z, 1, colour, 0, 0},
        {x2, y1, z, 1, colour, 1, 0},
        {x1, y2, z, 1, colour, 0, 1},
        {x2, y2, z, 1, colour, 1, 1},
    };
    device->SetFVF(kScreenFVF);
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TScreenVertexRecord)), S_OK)
        << device->LastProgramError();
}

// The caller owns the returned texture and must release it. Formats other than A4R4G4B4 are
// written as four bytes per texel, so they must be 32 bits wide with the channel order of
// D3DCOLOR.
IDirect3DTexture9* GLDeviceTest::SolidTexture(UINT size, D3DCOLOR colour, D3DFORMAT format) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(device->CreateTexture(size, size, 1, 0, format, D3DPOOL_MANAGED, &texture), S_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < size; ++y) {
        // Rows are found by the pitch, which may be larger than the texels need.
        auto* row = static_cast<uint8_t*>(locked.pBits) + size_t(y) * UINT(locked.Pitch);
        for (UINT x = 0; x < size; ++x) {
            if (format == D3DFMT_A4R4G4B4) {
                // Keeps the high four bits of each channel: 0xFF3366CC becomes 0xF36C.
                const uint16_t packed = uint16_t(((colour >> 28) << 12) | (((colour >> 20) & 0xF) << 8) |
                                                 (((colour >> 12) & 0xF) << 4) | ((colour >> 4) & 0xF));
                std::memcpy(row + 2 * x, &packed, 2);
            } else {
                std::memcpy(row + 4 * x, &colour, 4);
            }
        }
    }
    texture->UnlockRect(0);
    return texture;
}

void GLDeviceTest::ClearTo(D3DCOLOR colour) {
    ASSERT_EQ(
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, colour, 1.0f, 0),
        S_OK);
}

void GLDeviceTest::SetCamera() {
    D3DXMATRIX identity, projection;
    D3DXMatrixIdentity(&identity);
    // A right angle of view at aspect 1: at depth z, x and y are visible from -z to z.
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 2, 1, 1, 100);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

// Render states take a DWORD, so a float travels as its bits: 1.0f becomes 0x3F800000.
DWORD FloatState(float value) {
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

testing::AssertionResult SameColour(D3DCOLOR actual, D3DCOLOR expected) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        // Each channel, alpha included, may differ by up to the tolerance.
        if (std::abs(a - e) > kChannelTolerance) {
            std::ostringstream message;
            // The width holds for one value only and is set again for the second; hex and the fill
            // character persist.
            message << std::hex << std::setfill('0') << "got 0x" << std::setw(8) << actual << ", expected 0x"
                    << std::setw(8) << expected;
            return testing::AssertionFailure() << message.str();
        }
    }
    return testing::AssertionSuccess();
}

} // namespace d3d
