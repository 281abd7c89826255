// A null device with a 64x32 back buffer and a depth-stencil buffer, released at the end.
#pragma once

#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace d3d {

// Derived tests find both objects ready and need not release them. The constructor checks with
// EXPECT_EQ, so a failed CreateDevice marks the test as failed without stopping it.
class NullDeviceTest : public testing::Test {
protected:
    NullDeviceTest() {
        TAdapterConfig config;
        config.WindowWidth = 64;
        config.WindowHeight = 32;
        direct3D = new TNullDirect3D(config);
        // Has to be set before CreateDevice, which gets these parameters by address.
        presentParameters.EnableAutoDepthStencil = TRUE;
        presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        IDirect3DDevice9* created = nullptr;
        EXPECT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                         &presentParameters, &created),
                  S_OK);
        device = static_cast<TNullDevice*>(created);
    }
    ~NullDeviceTest() override {
        // The device goes first, then the object that created it.
        device->Release();
        direct3D->Release();
    }

    // A managed vertex buffer holding the bytes given.
    IDirect3DVertexBuffer9* VertexBuffer(const void* data, UINT size, D3DPOOL pool = D3DPOOL_MANAGED) {
        // The caller owns the reference handed back and has to release it, as the fixture's
        // destructor knows only the device and direct3D.
        IDirect3DVertexBuffer9* buffer = nullptr;
        EXPECT_EQ(device->CreateVertexBuffer(size, 0, 0, pool, &buffer), S_OK);
        void* bytes = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &bytes, 0), S_OK);
        std::memcpy(bytes, data, size);
        buffer->Unlock();
        return buffer;
    }

    TNullDirect3D* direct3D = nullptr;
    D3DPRESENT_PARAMETERS presentParameters;
    TNullDevice* device = nullptr;
};

struct XyzVertex {
    float x, y, z;
};

} // namespace d3d
