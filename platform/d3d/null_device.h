// The null backend: a device that draws nothing, keeps every resource in memory and records
// each clear, draw and present with the state it ran under. It answers the capabilities it
// is configured with and can simulate a lost device, so the engine runs in tests without a
// GPU or a display.
#pragma once

#include "device_base.h"

#include <functional>
#include <string>
#include <vector>

namespace d3d {

// What the null adapter reports.
struct TNullAdapterConfig {
    std::string Description = "Null adapter";
    D3DCAPS9 Caps = DefaultNullCaps();
    D3DDISPLAYMODE DesktopMode{1024, 768, 60, D3DFMT_X8R8G8B8};
    std::vector<D3DDISPLAYMODE> Modes{
        {640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8}, {1024, 768, 60, D3DFMT_X8R8G8B8}};
    // Client size of the device window: the back-buffer size when the present parameters
    // leave it 0.
    UINT WindowWidth = 800;
    UINT WindowHeight = 600;
    // CheckDeviceFormat: formats refused for the usage; nothing refused by default.
    std::function<bool(D3DFORMAT format, DWORD usage, D3DRESOURCETYPE type)> SupportsFormat;
    // CreateDevice fails with this result when set (a machine without a usable device).
    HRESULT CreateDeviceResult = S_OK;

    // A capable hardware device: shader model 2.0, hardware T&L, two-sided stencil, 8 lights.
    static D3DCAPS9 DefaultNullCaps();
};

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
};

class TNullDevice : public TDeviceBase {
public:
    TNullDevice(IDirect3D9* direct3D, const TNullAdapterConfig& config,
                D3DPRESENT_PARAMETERS& presentParameters);

    // Lost/reset cycle: Lose makes the device lost and not yet resettable; Regain makes it
    // resettable (as when the window gets its display back).
    void SimulateLoss() { SetCondition(TDeviceCondition::Lost); }
    void SimulateRegain();

    std::vector<TClearRecord> Clears;
    std::vector<TDrawRecord> Draws;
    int PresentCount = 0;
    void ClearRecords();

protected:
    HRESULT DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                    DWORD stencil) override;
    HRESULT DoDraw(const TDrawCall& call) override;
    HRESULT DoPresent() override;
};

class TNullDirect3D : public TRefCounted<IDirect3D9> {
public:
    explicit TNullDirect3D(TNullAdapterConfig config = {});

    UINT GetAdapterCount() override { return 1; }
    HRESULT GetAdapterIdentifier(UINT Adapter, DWORD Flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override;
    UINT GetAdapterModeCount(UINT Adapter, D3DFORMAT Format) override;
    HRESULT EnumAdapterModes(UINT Adapter, D3DFORMAT Format, UINT Mode, D3DDISPLAYMODE* pMode) override;
    HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
    HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                              D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
    HRESULT CheckDepthStencilMatch(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat,
                                   D3DFORMAT RenderTargetFormat, D3DFORMAT DepthStencilFormat) override;
    HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
    // Creates a TNullDevice.
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;

    TNullAdapterConfig& Config() { return config_; }

private:
    std::vector<D3DDISPLAYMODE> ModesOf(D3DFORMAT format) const;
    TNullAdapterConfig config_;
};

} // namespace d3d
