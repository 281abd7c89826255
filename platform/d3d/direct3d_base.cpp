/*
 * Answers adapter queries from the stored configuration, without asking any hardware. There is a
 * single adapter, number 0, and each query checks that number itself. Mode counting and mode
 * lookup share one filtered list, so an index below the reported count is valid for the same
 * format. A backend's device creation first passes through CheckCreateDevice, which can also
 * return a failure set in the configuration.
 */
#include "direct3d_base.h"

#include "formats.h"

#include <algorithm>
#include <cstring>

namespace d3d {

D3DCAPS9 TAdapterConfig::DefaultCaps() {
    D3DCAPS9 caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.RasterCaps = D3DPRASTERCAPS_FOGVERTEX | D3DPRASTERCAPS_FOGTABLE | D3DPRASTERCAPS_FOGRANGE;
    caps.StencilCaps = D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_ZERO | D3DSTENCILCAPS_REPLACE |
                       D3DSTENCILCAPS_INCRSAT | D3DSTENCILCAPS_DECRSAT | D3DSTENCILCAPS_INVERT |
                       D3DSTENCILCAPS_INCR | D3DSTENCILCAPS_DECR | D3DSTENCILCAPS_TWOSIDED;
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                         D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_BLENDFACTORALPHA;
    caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
    // The stage, clip plane, world matrix and stream limits reuse the constants that size the
    // tables in TStateValues, so the reported limits follow when a table is resized.
    caps.MaxTextureBlendStages = kMaxTextureStages;
    caps.MaxSimultaneousTextures = kMaxTextureStages;
    caps.MaxActiveLights = kMaxActiveLights;
    caps.MaxUserClipPlanes = kMaxClipPlanes;
    caps.MaxVertexBlendMatrices = kMaxWorldMatrices;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = kMaxStreams;
    caps.MaxPointSize = 64.0f;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    return caps;
}

// ---- adapter

HRESULT TDirect3DBase::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier) {
    if (Adapter != 0 || !pIdentifier)
        return D3DERR_INVALIDCALL;
    *pIdentifier = {};
    // The copy stops one character short of the buffer. As the structure was cleared just before,
    // the text stays zero-terminated even when a long description is cut.
    const size_t length = std::min(config_.Description.size(), pIdentifier->Description.size() - 1);
    std::memcpy(pIdentifier->Description.data(), config_.Description.data(), length);
    return S_OK;
}

// Keeps the configured order and requires an exact format match. The default configuration gives
// three modes for X8R8G8B8 and an empty list for other formats.
std::vector<D3DDISPLAYMODE> TDirect3DBase::ModesOf(D3DFORMAT format) const {
    std::vector<D3DDISPLAYMODE> modes;
    std::copy_if(config_.Modes.begin(), config_.Modes.end(), std::back_inserter(modes),
                 [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; });
    return modes;
}

// The return type has no room for an error code, so an unknown adapter reports zero modes.
UINT TDirect3DBase::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
    return Adapter == 0 ? UINT(ModesOf(Format).size()) : 0;
}

// Mode counts within the filtered list, not within all configured modes. With three matches, 0 to
// 2 are valid and 3 is refused.
HRESULT TDirect3DBase::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
    const std::vector<D3DDISPLAYMODE> modes = ModesOf(Format);
    if (Adapter != 0 || !pMode || Mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *pMode = modes[Mode];
    return S_OK;
}

HRESULT TDirect3DBase::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
    if (Adapter != 0 || !pMode)
        return D3DERR_INVALIDCALL;
    *pMode = config_.DesktopMode;
    return S_OK;
}

HRESULT TDirect3DBase::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE, D3DFORMAT, DWORD Usage,
                                         D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    // A format without a known block size is turned down before the configuration is asked, so
    // SupportsFormat can narrow the supported set but not widen it.
    if (FormatLayout(CheckFormat).BytesPerBlock == 0)
        return D3DERR_NOTAVAILABLE;
    if ((Usage & D3DUSAGE_DEPTHSTENCIL) != 0 && !IsDepthFormat(CheckFormat))
        return D3DERR_NOTAVAILABLE;
    // The callback is tested first because calling an empty std::function throws; when it is
    // unset, nothing more is refused.
    if (config_.SupportsFormat && !config_.SupportsFormat(CheckFormat, Usage, RType))
        return D3DERR_NOTAVAILABLE;
    return S_OK;
}

HRESULT TDirect3DBase::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT,
                                              D3DFORMAT DepthStencilFormat) {
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    return IsDepthFormat(DepthStencilFormat) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT TDirect3DBase::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
    if (Adapter != 0 || !pCaps)
        return D3DERR_INVALIDCALL;
    *pCaps = config_.Caps;
    // Written after the copy, which would otherwise replace the requested device type with the
    // configured one.
    pCaps->DeviceType = DeviceType;
    return S_OK;
}

HRESULT TDirect3DBase::CheckCreateDevice(UINT adapter, const D3DPRESENT_PARAMETERS* pp,
                                         IDirect3DDevice9** out) const {
    if (adapter != 0 || !pp || !out)
        return D3DERR_INVALIDCALL;
    // A configured failure is returned as it stands, after the argument checks but before the
    // present parameters are looked at, so it wins over invalid parameters.
    if (FAILED(config_.CreateDeviceResult))
        return config_.CreateDeviceResult;
    return ValidPresentParameters(*pp) ? S_OK : D3DERR_INVALIDCALL;
}

} // namespace d3d
