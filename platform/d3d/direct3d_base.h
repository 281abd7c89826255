// The adapter side of the device (IDirect3D9): capabilities, display modes and format
// support answered from a configuration; each backend adds CreateDevice.
#pragma once

#include "device_child.h"

#include <functional>
#include <string>
#include <vector>

namespace d3d {

// What an adapter reports.
struct TAdapterConfig {
    std::string Description = "Brastel adapter";
    D3DCAPS9 Caps = DefaultCaps();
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
    static D3DCAPS9 DefaultCaps();
};

class TDirect3DBase : public TRefCounted<IDirect3D9> {
public:
    explicit TDirect3DBase(TAdapterConfig config) : config_(std::move(config)) {}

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

    TAdapterConfig& Config() { return config_; }

protected:
    // The checks every CreateDevice makes before building a device: D3D_OK to go on.
    HRESULT CheckCreateDevice(UINT adapter, const D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** out) const;

private:
    std::vector<D3DDISPLAYMODE> ModesOf(D3DFORMAT format) const;
    TAdapterConfig config_;
};

} // namespace d3d
