// Reading the engine's back buffer in the engine's GL tests.
#pragma once

#include "engine/engine.h"

#include "d3d/gl_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine::testing {

// The engine's back buffer as rows of 0xAARRGGBB pixels, top row first.
inline ::testing::AssertionResult ReadBackBuffer(TEngine& engine, std::vector<uint32_t>& pixels,
                                                 d3d::UINT& width, d3d::UINT& height) {
    d3d::IDirect3DSurface9* backBuffer = nullptr;
    if (d3d::FAILED(engine.Device->GetBackBuffer(0, 0, d3d::D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return ::testing::AssertionFailure() << "no back buffer";
    const d3d::HRESULT read =
        static_cast<d3d::TGLDevice*>(engine.Device)->ReadPixels(backBuffer, pixels, width, height);
    backBuffer->Release();
    if (d3d::FAILED(read))
        return ::testing::AssertionFailure() << "the back buffer cannot be read";
    return ::testing::AssertionSuccess();
}

} // namespace engine::testing
