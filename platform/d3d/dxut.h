// The utility framework's device creation: the windows a device uses, creation on the
// default adapter with an acceptance callback and a settings callback, and getters for the
// adapter object, the device, its present parameters and capabilities. It shows no message
// boxes; refusals come back as result codes.
#pragma once

#include "d3d_interfaces.h"
#include "interface_ref.h"

namespace d3d {

// What a device will be created with; the settings callback may change any of it.
struct DXUTDeviceSettings {
    UINT AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    D3DFORMAT AdapterFormat = D3DFMT_UNKNOWN;
    DWORD BehaviorFlags = 0;
    D3DPRESENT_PARAMETERS pp;
};

// Acceptance: capabilities, adapter format, back-buffer format, windowed, user context.
using LPDXUTCALLBACKISDEVICEACCEPTABLE = bool (*)(const D3DCAPS9& Caps, D3DFORMAT AdapterFormat,
                                                  D3DFORMAT BackBufferFormat, bool Windowed,
                                                  void* UserContext);
// Settings: may change the settings; false refuses the device.
using LPDXUTCALLBACKMODIFYDEVICESETTINGS = bool (*)(DXUTDeviceSettings& Settings, const D3DCAPS9& Caps,
                                                    void* UserContext);

class TDXUTFramework {
public:
    TDXUTFramework() = default;
    TDXUTFramework(const TDXUTFramework&) = delete;
    TDXUTFramework& operator=(const TDXUTFramework&) = delete;

    // Uses Direct3D (one more reference) as the adapter object instead of making one.
    void DXUTSetD3D9Object(IDirect3D9* Direct3D);

    // Takes the focus, full-screen and windowed windows (host handles, mapped to device
    // windows through the installed backend; 0 for none: the device then draws off-screen).
    // Makes the adapter object through Direct3DCreate9 when it has none; D3DERR_NOTAVAILABLE
    // when the backend gives none. Message handling by the framework is not offered.
    HRESULT DXUTSetWindow(HWND hWndFocus, HWND hWndDeviceFullScreen, HWND hWndDeviceWindowed);

    // Creates a device on adapter 0: windowed or full-screen, the full-screen back buffer at
    // the suggested size (a windowed one takes the window's client size), a depth-stencil
    // buffer. The device is refused with D3DERR_NOTAVAILABLE when IsDeviceAcceptable says
    // no (or without a window set), E_ABORT when ModifySettings says no; otherwise the
    // adapter's CreateDevice result. A device made before is released first.
    HRESULT DXUTCreateDevice(bool Windowed, int SuggestedWidth, int SuggestedHeight,
                             LPDXUTCALLBACKISDEVICEACCEPTABLE IsDeviceAcceptable,
                             LPDXUTCALLBACKMODIFYDEVICESETTINGS ModifySettings, void* UserContext = nullptr);

    // Borrowed references (nullptr before creation); the framework keeps its own.
    IDirect3D9* DXUTGetD3D9Object() const { return direct3D_.Get(); }
    IDirect3DDevice9* DXUTGetD3D9Device() const { return device_.Get(); }
    // The present parameters and capabilities of the device made last.
    const D3DPRESENT_PARAMETERS& DXUTGetD3D9PresentParameters() const { return settings_.pp; }
    const D3DCAPS9& DXUTGetD3D9DeviceCaps() const { return caps_; }
    const DXUTDeviceSettings& DXUTGetDeviceSettings() const { return settings_; }

    // Lets go of the device; the adapter object stays.
    void ReleaseDevice() { device_.Reset(); }
    // Lets go of the device and the adapter object.
    void DXUTShutdown();

private:
    TRef<IDirect3D9> direct3D_;
    TRef<IDirect3DDevice9> device_;
    bool windowSet_ = false;
    HWND focusWindow_ = nullptr;
    HWND fullScreenWindow_ = nullptr;
    HWND windowedWindow_ = nullptr;
    DXUTDeviceSettings settings_;
    D3DCAPS9 caps_;
};

} // namespace d3d
