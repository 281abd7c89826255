// Plain records that the device takes and hands out.
#pragma once

#include "d3d_constants.h"

#include <array>

namespace d3d {

// Defines the value types passed across the device interface, from vectors and matrices to
// resource descriptions and capabilities. Apart from D3DMATRIX, the records give their fields
// defaults, so a plain declaration starts in a known state. They own nothing: copying one copies
// its raw pointers and handles, and both copies then refer to the same memory or window.
struct D3DVECTOR {
    float x = 0, y = 0, z = 0;
};

// A colour as four floats, nominally 0..1.
struct D3DCOLORVALUE {
    float r = 0, g = 0, b = 0, a = 0;
};

// 4x4 matrix, row-major; points are row vectors (p * M), so the translation is row 4.
struct D3DMATRIX {
    // Both views name the same 16 floats, with m[row][column] counted from 0: m[3][0] is _41, the
    // x translation. There are no defaults here, so a plain local is uninitialised, and empty
    // braces give all zeros, not the identity.
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };
};

struct D3DMATERIAL9 {
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Ambient;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Emissive;
    float Power = 0;
};

struct D3DLIGHT9 {
    D3DLIGHTTYPE Type = D3DLIGHT_POINT;
    D3DCOLORVALUE Diffuse;
    D3DCOLORVALUE Specular;
    D3DCOLORVALUE Ambient;
    D3DVECTOR Position;
    D3DVECTOR Direction;
    float Range = 0;
    float Falloff = 0;
    // Direct3D divides a point or spot light's strength by A0 + A1*d + A2*d*d. With 1, 0 and 0.25
    // at distance 2 the divisor is 2, halving the light. At least one factor must be above 0, and
    // all default to 0.
    float Attenuation0 = 0;
    float Attenuation1 = 0;
    float Attenuation2 = 0;
    float Theta = 0;
    float Phi = 0;
};

struct D3DVIEWPORT9 {
    DWORD X = 0;
    DWORD Y = 0;
    DWORD Width = 0;
    DWORD Height = 0;
    float MinZ = 0;
    float MaxZ = 1;
};

// A rectangle of a clear: x1, y1 inclusive, x2, y2 exclusive.
struct D3DRECT {
    LONG x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct D3DLOCKED_RECT {
    // Bytes from one row to the next, which may exceed the visible row's size. Step by Pitch, not
    // by width: with Pitch 256, row 3 starts 768 bytes after pBits.
    INT Pitch = 0;
    void* pBits = nullptr;
};

struct D3DSURFACE_DESC {
    D3DFORMAT Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    UINT Width = 0;
    UINT Height = 0;
};

struct D3DVERTEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_VERTEXDATA;
    D3DRESOURCETYPE Type = D3DRTYPE_VERTEXBUFFER;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
    DWORD FVF = 0;
};

struct D3DINDEXBUFFER_DESC {
    D3DFORMAT Format = D3DFMT_INDEX16;
    D3DRESOURCETYPE Type = D3DRTYPE_INDEXBUFFER;
    DWORD Usage = 0;
    D3DPOOL Pool = D3DPOOL_DEFAULT;
    UINT Size = 0;
};

// Field order matters, because D3DDECL_END fills the fields by position.
struct D3DVERTEXELEMENT9 {
    WORD Stream = 0;
    WORD Offset = 0;
    BYTE Type = D3DDECLTYPE_UNUSED;
    BYTE Method = D3DDECLMETHOD_DEFAULT;
    BYTE Usage = 0;
    BYTE UsageIndex = 0;
};
// The element that ends every declaration array.
constexpr D3DVERTEXELEMENT9 D3DDECL_END() {
    // Stream 0xFF is what marks the end; code walking a declaration stops there, so an array
    // without this element would be read past its end.
    return {0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
}

struct D3DDISPLAYMODE {
    UINT Width = 0;
    UINT Height = 0;
    UINT RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DPRESENT_PARAMETERS {
    UINT BackBufferWidth = 0; // 0 in windowed mode: the window's client size
    UINT BackBufferHeight = 0;
    D3DFORMAT BackBufferFormat = D3DFMT_UNKNOWN;
    UINT BackBufferCount = 1;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    DWORD MultiSampleQuality = 0;
    D3DSWAPEFFECT SwapEffect = D3DSWAPEFFECT_DISCARD;
    HWND hDeviceWindow = nullptr;
    BOOL Windowed = TRUE;
    BOOL EnableAutoDepthStencil = FALSE;
    D3DFORMAT AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    DWORD Flags = 0;
    UINT FullScreen_RefreshRateInHz = 0;
    UINT PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
};

struct D3DADAPTER_IDENTIFIER9 {
    // Zero-filled, so each name starts as an empty string. Text written here must leave room for
    // the terminator: at most 511 characters, or 31 in DeviceName.
    std::array<char, 512> Driver{};
    std::array<char, 512> Description{};
    std::array<char, 32> DeviceName{};
    DWORD VendorId = 0;
    DWORD DeviceId = 0;
};

// The capabilities the engine reads; a device answers these, not a full hardware report.
struct D3DCAPS9 {
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    UINT AdapterOrdinal = 0;
    // Zero defaults make a capability that nobody fills in read as absent.
    DWORD DevCaps = 0;
    DWORD RasterCaps = 0;
    DWORD StencilCaps = 0;
    DWORD TextureOpCaps = 0;
    DWORD MaxTextureWidth = 0;
    DWORD MaxTextureHeight = 0;
    DWORD MaxTextureBlendStages = 0;
    DWORD MaxSimultaneousTextures = 0;
    DWORD MaxActiveLights = 0;
    DWORD MaxUserClipPlanes = 0;
    DWORD MaxVertexBlendMatrices = 0;
    DWORD MaxPrimitiveCount = 0;
    DWORD MaxVertexIndex = 0;
    DWORD MaxStreams = 0;
    float MaxPointSize = 0;
    DWORD VertexShaderVersion = 0;
    DWORD PixelShaderVersion = 0;
};

} // namespace d3d
