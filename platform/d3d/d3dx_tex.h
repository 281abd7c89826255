// The texture loaders: pictures from files, memory or the program's resources become
// textures and cube textures on any device. Every refusal is logged (os::Log) with the
// source and the reason.
#pragma once

#include "d3d_interfaces.h"
#include "picture.h"

namespace d3d {

using HMODULE = void*;

struct PALETTEENTRY {
    BYTE peRed, peGreen, peBlue, peFlags;
};

// For sizes and levels: take them from the picture (sizes) or build the whole chain (levels).
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
// For levels: as many as the file stores.
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFDu;

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;

// Loads a picture file (BMP, JPEG, TGA, DDS; recognised by content) into a new texture.
//  - Width, Height 0, D3DX_DEFAULT or D3DX_DEFAULT_NONPOW2: the picture's size. A size above
//    the device's MaxTextureWidth/Height is scaled down, keeping the aspect ratio.
//  - MipLevels 0 or D3DX_DEFAULT: the whole chain; D3DX_FROM_FILE: the levels the file
//    stores; more than the chain allows: the chain. Levels the file does not store are
//    filtered down from the level above (Filter NONE or POINT: nearest texel, else box).
//  - Format D3DFMT_UNKNOWN: a DDS file keeps its own format (DXT blocks are copied as
//    stored while no colour key, no scaling and no missing level forces a decode; R8G8B8
//    becomes X8R8G8B8); other pictures become X8R8G8B8, or A8R8G8B8 when they carry alpha
//    or a colour key is given. An explicit format must be one of the 32-, 24-, 16- and
//    8-bit colour formats (or the file's own DXT format); others are refused.
//  - ColorKey 0xAARRGGBB, 0 for none: matching source pixels become transparent black.
//  - Pool: managed, system memory or scratch; the default pool cannot be filled and is
//    refused.
//  - pSrcInfo (may be nullptr) receives the description of the source; pPalette is not
//    filled: no palette formats are made.
// Results: D3D_OK; D3DERR_NOTFOUND for a missing file; D3DXERR_INVALIDDATA for an unknown
// or damaged picture; D3DERR_INVALIDCALL for bad arguments; the device's failure otherwise.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, const char* pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                     DWORD Filter, DWORD MipFilter, D3DCOLOR ColorKey,
                                     D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                     IDirect3DTexture9** ppTexture);
// As above, from the file's bytes in memory.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, const void* pSrcData, UINT SrcDataSize,
                                            UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                                            D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                            D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                            PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
// As above, from the program's resource table (os::RegisterResource) under pSrcResource.
// The module handle is ignored: the program has one table. A name not registered:
// D3DXERR_INVALIDDATA.
HRESULT D3DXCreateTextureFromResourceExA(IDirect3DDevice9* pDevice, HMODULE hSrcModule,
                                         const char* pSrcResource, UINT Width, UINT Height, UINT MipLevels,
                                         DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                         DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                         PALETTEENTRY* pPalette, IDirect3DTexture9** ppTexture);
// The file at its own size and format, with a whole mip chain, in the managed pool.
HRESULT D3DXCreateTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile,
                                   IDirect3DTexture9** ppTexture);

// An empty texture fitted to the device: sizes 0 or D3DX_DEFAULT become 256, sizes above
// the device limits are clamped, MipLevels 0 or D3DX_DEFAULT is the whole chain, and
// D3DFMT_UNKNOWN becomes A8R8G8B8.
HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT Width, UINT Height, UINT MipLevels, DWORD Usage,
                          D3DFORMAT Format, D3DPOOL Pool, IDirect3DTexture9** ppTexture);

// A cube texture from a DDS cube map (all six faces) at its own size and format, with a
// whole mip chain, in the managed pool. Anything but a cube map: D3DXERR_INVALIDDATA.
HRESULT D3DXCreateCubeTextureFromFileA(IDirect3DDevice9* pDevice, const char* pSrcFile,
                                       IDirect3DCubeTexture9** ppCubeTexture);
HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* pDevice, const void* pSrcData,
                                              UINT SrcDataSize, IDirect3DCubeTexture9** ppCubeTexture);

} // namespace d3d
