// Scalar types, result codes and colour packing shared by the whole Direct3D stand-in.
#pragma once

#include "os/result_codes.h"

#include <cstdint>

namespace d3d {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = uint32_t;
using INT = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = int32_t;
using FLOAT = float;
using os::HRESULT;
using D3DCOLOR = uint32_t; // 0xAARRGGBB
using HWND = void*;        // the window a device presents to; opaque to this layer

// Some C headers (libjpeg's) define these as macros; then theirs serve.
#ifndef TRUE
constexpr BOOL TRUE = 1;
#endif
#ifndef FALSE
constexpr BOOL FALSE = 0;
#endif

constexpr HRESULT MakeD3DResult(uint32_t code) {
    return static_cast<HRESULT>(0x88760000u | code);
}

using os::E_ABORT;
using os::E_FAIL;
using os::E_INVALIDARG;
using os::E_NOTIMPL;
using os::E_OUTOFMEMORY;
using os::FAILED;
using os::S_FALSE;
using os::S_OK;
using os::SUCCEEDED;
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = MakeD3DResult(380);
constexpr HRESULT D3DERR_NOTFOUND = MakeD3DResult(2150);
constexpr HRESULT D3DERR_MOREDATA = MakeD3DResult(2151);
constexpr HRESULT D3DERR_DEVICELOST = MakeD3DResult(2152);
constexpr HRESULT D3DERR_DEVICENOTRESET = MakeD3DResult(2153);
constexpr HRESULT D3DERR_NOTAVAILABLE = MakeD3DResult(2154);
constexpr HRESULT D3DERR_INVALIDCALL = MakeD3DResult(2156);
constexpr HRESULT D3DXERR_INVALIDDATA = MakeD3DResult(2905);

constexpr D3DCOLOR D3DCOLOR_ARGB(DWORD a, DWORD r, DWORD g, DWORD b) {
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(DWORD r, DWORD g, DWORD b) {
    return D3DCOLOR_ARGB(0xFF, r, g, b);
}

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

} // namespace d3d
