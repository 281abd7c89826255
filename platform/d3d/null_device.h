// The null backend: a device that draws nothing, keeps every resource in memory and records
// each clear, draw and present with the state it ran under. It answers the capabilities it
// is configured with and can simulate a lost device, so the engine runs in tests without a
// GPU or a display.
#pragma once

#include "device_base.h"
#include "direct3d_base.h"

#include <functional>
#include <vector>

namespace d3d {

struct TClearRecord {
    std::vector<D3DRECT> Rects; // empty: the whole viewport
    DWORD Flags = 0;
    D3DCOLOR Color = 0;
    float Z = 0;
    DWORD Stencil = 0;
    IDirect3DSurface9* RenderTarget = nullptr; // identity only, not a reference
    D3DVIEWPORT9 Viewport;
};

struct TDrawRecord {
    TDrawCall Call; // user pointers cleared; the data is copied below
    std::vector<uint8_t> UserVertices;
    std::vector<uint8_t> UserIndices;
    TStateValues State; // resource pointers are identities, not references
    IDirect3DSurface9* RenderTarget = nullptr;
    IDirect3DSurface9* DepthStencil = nullptr;
    bool SoftwareVertexProcessing = false;
    // The effect pass the draw ran under (technique, pass, uniform values); nullptr: none.
    std::shared_ptr<const TEffectPassState> Effect;
};

class TNullDevice : public TDeviceBase {
public:
    TNullDevice(IDirect3D9* direct3D, const TAdapterConfig& config, D3DPRESENT_PARAMETERS& presentParameters);

    // Lost/reset cycle: Lose makes the device lost and not yet resettable; Regain makes it
    // resettable (as when the window gets its display back).
    void SimulateLoss() { SetCondition(TDeviceCondition::Lost); }
    void SimulateRegain();
    // The device window's new client size, which the next Reset with size 0 takes.
    void SimulateWindowResize(UINT width, UINT height) { SetWindowSize(width, height); }

    // Test hooks: while set, SetRenderTarget or SetDepthStencilSurface refuses every surface
    // with D3DERR_INVALIDCALL and changes nothing, as a driver that cannot bind it.
    bool RefuseRenderTarget = false;
    bool RefuseDepthStencil = false;
    // Test hook: the next so many resets that name a device window fail, as a driver that
    // cannot show into that window.
    int RefusedDeviceWindows = 0;
    // Test hook: runs in each reset that names a device window, as a driver takes its time
    // there.
    std::function<void()> WhileShowingInWindow;
    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;

    std::vector<TClearRecord> Clears;
    std::vector<TDrawRecord> Draws;
    int PresentCount = 0;
    void ClearRecords();

protected:
    bool OnDeviceWindow(HWND) override;
    HRESULT DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                    DWORD stencil) override;
    HRESULT DoDraw(const TDrawCall& call) override;
    HRESULT DoPresent() override;
};

// The adapter of the null backend: creates TNullDevice.
class TNullDirect3D : public TDirect3DBase {
public:
    explicit TNullDirect3D(TAdapterConfig config = {}) : TDirect3DBase(std::move(config)) {}
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;
};

// Installs the null backend for Direct3DCreate9: each adapter object answers Config.
void InstallNullBackend(TAdapterConfig Config = {});

} // namespace d3d
