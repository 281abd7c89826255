/*
 * A Direct3D 9 device that draws nothing and records what it is asked to do. InstallNullBackend
 * registers a factory for TNullDirect3D, whose CreateDevice makes the TNullDevice. Clears and
 * draws are stored with the state current at that moment, and presents are only counted. Settings
 * on the device make chosen calls fail, so that code above it can be run through its error paths.
 */
#include "null_device.h"

#include "direct3d_create.h"
#include "formats.h"

#include <algorithm>
#include <cstring>

namespace d3d {

// ---- device

TNullDevice::TNullDevice(IDirect3D9* direct3D, const TAdapterConfig& config,
                         D3DPRESENT_PARAMETERS& presentParameters)
    : TDeviceBase(direct3D, config.Caps, config.DesktopMode, presentParameters, config.WindowWidth,
                  config.WindowHeight) {}

// Only a lost device moves on to NotReset; in any other condition the call does nothing.
void TNullDevice::SimulateRegain() {
    if (Condition() == TDeviceCondition::Lost)
        SetCondition(TDeviceCondition::NotReset);
}

// When refusing, the base class is not called, so the target set before stays in place.
HRESULT TNullDevice::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
    return RefuseRenderTarget ? D3DERR_INVALIDCALL
                              : TDeviceBase::SetRenderTarget(RenderTargetIndex, pRenderTarget);
}

HRESULT TNullDevice::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
    return RefuseDepthStencil ? D3DERR_INVALIDCALL : TDeviceBase::SetDepthStencilSurface(pNewZStencil);
}

// Empties the records only; the settings that refuse calls stay as they are.
void TNullDevice::ClearRecords() {
    Clears.clear();
    Draws.clear();
    PresentCount = 0;
}

HRESULT TNullDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                             DWORD stencil) {
    TClearRecord record;
    // The rectangles are copied because the array belongs to the caller. A count of 0 gives an
    // empty list.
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

// Stores a snapshot of the call and of the state around it, so that later state changes do not
// alter the record's own copies.
HRESULT TNullDevice::DoDraw(const TDrawCall& call) {
    TDrawRecord record;
    record.Call = call;
    if (call.UserVertices) {
        // Indices count from the start of the user array, so an indexed draw needs the vertices
        // before MinVertexIndex too: a minimum of 4 with 8 vertices copies 12. The sum is widened
        // first so that it does not wrap at 32 bits.
        const size_t vertexCount = call.Kind == TDrawKind::PrimitiveUP
                                       ? call.NumVertices
                                       : size_t(call.MinVertexIndex) + call.NumVertices;
        record.UserVertices = CopyBytes(call.UserVertices, vertexCount * call.UserStride);
    }
    if (call.UserIndices) {
        // Every format other than INDEX32 is taken as 16-bit: two triangles of a list have 6
        // indices, 12 bytes.
        const size_t indexSize = call.UserIndexFormat == D3DFMT_INDEX32 ? 4 : 2;
        record.UserIndices =
            CopyBytes(call.UserIndices, VertexCountOf(call.Type, call.PrimitiveCount) * indexSize);
    }
    // The caller's memory need not outlive the call, so the record keeps its copies and drops the
    // pointers.
    record.Call.UserVertices = nullptr;
    record.Call.UserIndices = nullptr;
    record.Effect = EffectPass();
    record.State = State();
    record.RenderTarget = CurrentRenderTarget();
    record.DepthStencil = CurrentDepthStencil();
    record.SoftwareVertexProcessing = GetSoftwareVertexProcessing() != FALSE;
    Draws.push_back(std::move(record));
    return S_OK;
}

// Refuses as many calls as RefusedDeviceWindows says, then accepts. The callback runs before the
// counter is read, so a value it sets already applies to this call.
bool TNullDevice::OnDeviceWindow(HWND) {
    if (WhileShowingInWindow)
        WhileShowingInWindow();
    if (RefusedDeviceWindows == 0)
        return true;
    --RefusedDeviceWindows;
    return false;
}

HRESULT TNullDevice::DoPresent() {
    ++PresentCount;
    return S_OK;
}

HRESULT TNullDirect3D::CreateDevice(UINT Adapter, D3DDEVTYPE, HWND, DWORD,
                                    D3DPRESENT_PARAMETERS* pPresentationParameters,
                                    IDirect3DDevice9** ppReturnedDeviceInterface) {
    // The checks come first because the lines after them dereference both pointers.
    const HRESULT check = CheckCreateDevice(Adapter, pPresentationParameters, ppReturnedDeviceInterface);
    if (FAILED(check))
        return check;
    *ppReturnedDeviceInterface = new TNullDevice(this, Config(), *pPresentationParameters);
    return S_OK;
}

void InstallNullBackend(TAdapterConfig Config) {
    // The lambda holds its own copy of Config, as it is run after this function has returned.
    InstallDirect3DBackend({[Config] { return new TNullDirect3D(Config); }, {}, {}});
}

} // namespace d3d
