// Headless GL devices for the GL tests and the benchmarks, and the vertex records they draw.
#pragma once

#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"

#include <string>

namespace d3d {

struct TScreenVertexRecord {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};
constexpr DWORD kScreenFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct TLitVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr DWORD kLitFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// A headless adapter whose window is width x height, and a device on it with a D24S8
// depth-stencil buffer (presentParameters as the device took them). The device is nullptr
// and error says why when none can be made; the adapter is always made and is released
// after the device.
TGLDevice* CreateHeadlessDevice(UINT width, UINT height, TGLDirect3D*& direct3D,
                                D3DPRESENT_PARAMETERS& presentParameters, std::string& error);

} // namespace d3d
