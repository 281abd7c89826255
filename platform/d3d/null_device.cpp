#include "null_device.h"

#include "formats.h"

#include <algorithm>
#include <cstring>

namespace d3d {

D3DCAPS9 TNullAdapterConfig::DefaultNullCaps() {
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

// ---- device

TNullDevice::TNullDevice(IDirect3D9* direct3D, const TNullAdapterConfig& config,
                         D3DPRESENT_PARAMETERS& presentParameters)
    : TDeviceBase(direct3D, config.Caps, config.DesktopMode, presentParameters, config.WindowWidth,
                  config.WindowHeight) {}

void TNullDevice::SimulateRegain() {
    if (Condition() == TDeviceCondition::Lost)
        SetCondition(TDeviceCondition::NotReset);
}

void TNullDevice::ClearRecords() {
    Clears.clear();
    Draws.clear();
    PresentCount = 0;
}

HRESULT TNullDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                             DWORD stencil) {
    TClearRecord record;
    record.Rects.assign(rects, rects + count);
    record.Flags = flags;
    record.Color = color;
    record.Z = z;
    record.Stencil = stencil;
    record.RenderTarget = CurrentRenderTarget();
    record.Viewport = State().Viewport;
    Clears.push_back(std::move(record));
    return S_OK;
}

namespace {
std::vector<uint8_t> CopyBytes(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(bytes, bytes + size);
}
} // namespace

HRESULT TNullDevice::DoDraw(const TDrawCall& call) {
    TDrawRecord record;
    record.Call = call;
    if (call.UserVertices) {
        const size_t vertexCount = call.Kind == TDrawKind::PrimitiveUP
                                       ? call.NumVertices
                                       : size_t(call.MinVertexIndex) + call.NumVertices;
        record.UserVertices = CopyBytes(call.UserVertices, vertexCount * call.UserStride);
    }
    if (call.UserIndices) {
        const size_t indexSize = call.UserIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
        record.UserIndices =
            CopyBytes(call.UserIndices, VertexCountOf(call.Type, call.PrimitiveCount) * indexSize);
    }
    record.Call.UserVertices = nullptr;
    record.Call.UserIndices = nullptr;
    record.State = State();
    record.RenderTarget = CurrentRenderTarget();
    record.DepthStencil = CurrentDepthStencil();
    Draws.push_back(std::move(record));
    return S_OK;
}

HRESULT TNullDevice::DoPresent() {
    ++PresentCount;
    return S_OK;
}

// ---- adapter

TNullDirect3D::TNullDirect3D(TNullAdapterConfig config) : config_(std::move(config)) {}

HRESULT TNullDirect3D::GetAdapterIdentifier(UINT Adapter, DWORD, D3DADAPTER_IDENTIFIER9* pIdentifier) {
    if (Adapter != 0 || !pIdentifier)
        return D3DERR_INVALIDCALL;
    *pIdentifier = {};
    const size_t length = std::min(config_.Description.size(), pIdentifier->Description.size() - 1);
    std::memcpy(pIdentifier->Description.data(), config_.Description.data(), length);
    return S_OK;
}

std::vector<D3DDISPLAYMODE> TNullDirect3D::ModesOf(D3DFORMAT format) const {
    std::vector<D3DDISPLAYMODE> modes;
    std::copy_if(config_.Modes.begin(), config_.Modes.end(), std::back_inserter(modes),
                 [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; });
    return modes;
}

UINT TNullDirect3D::GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) {
    return Adapter == 0 ? UINT(ModesOf(Format).size()) : 0;
}

HRESULT TNullDirect3D::EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) {
    const std::vector<D3DDISPLAYMODE> modes = ModesOf(Format);
    if (Adapter != 0 || !pMode || Mode >= modes.size())
        return D3DERR_INVALIDCALL;
    *pMode = modes[Mode];
    return S_OK;
}

HRESULT TNullDirect3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
    if (Adapter != 0 || !pMode)
        return D3DERR_INVALIDCALL;
    *pMode = config_.DesktopMode;
    return S_OK;
}

HRESULT TNullDirect3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE, D3DFORMAT, DWORD Usage,
                                         D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    if (FormatLayout(CheckFormat).BytesPerBlock == 0)
        return D3DERR_NOTAVAILABLE;
    if ((Usage & D3DUSAGE_DEPTHSTENCIL) != 0 && !IsDepthFormat(CheckFormat))
        return D3DERR_NOTAVAILABLE;
    if (config_.SupportsFormat && !config_.SupportsFormat(CheckFormat, Usage, RType))
        return D3DERR_NOTAVAILABLE;
    return S_OK;
}

HRESULT TNullDirect3D::CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE, D3DFORMAT, D3DFORMAT,
                                              D3DFORMAT DepthStencilFormat) {
    if (Adapter != 0)
        return D3DERR_INVALIDCALL;
    return IsDepthFormat(DepthStencilFormat) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT TNullDirect3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
    if (Adapter != 0 || !pCaps)
        return D3DERR_INVALIDCALL;
    *pCaps = config_.Caps;
    pCaps->DeviceType = DeviceType;
    return S_OK;
}

HRESULT TNullDirect3D::CreateDevice(UINT Adapter, D3DDEVTYPE, HWND, DWORD,
                                    D3DPRESENT_PARAMETERS* pPresentationParameters,
                                    IDirect3DDevice9** ppReturnedDeviceInterface) {
    if (Adapter != 0 || !pPresentationParameters || !ppReturnedDeviceInterface)
        return D3DERR_INVALIDCALL;
    if (FAILED(config_.CreateDeviceResult))
        return config_.CreateDeviceResult;
    if (pPresentationParameters->EnableAutoDepthStencil &&
        !IsDepthFormat(pPresentationParameters->AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    *ppReturnedDeviceInterface = new TNullDevice(this, config_, *pPresentationParameters);
    return S_OK;
}

} // namespace d3d
