/*
 * Creates a device in two steps. DXUTSetWindow secures the adapter object and maps the window
 * handles; DXUTCreateDevice then reads the adapter's mode and capabilities, fills in the settings,
 * lets two callbacks refuse or change them, and makes the device. DXUTShutdown clears the window
 * flag, so DXUTSetWindow has to run again before another device can be made.
 */
#include "dxut.h"

#include "direct3d_create.h"

namespace d3d {

void TDXUTFramework::DXUTSetD3D9Object(IDirect3D9* Direct3D) {
    if (Direct3D)
        Direct3D->AddRef();
    *direct3D_.Out() = Direct3D;
}

HRESULT TDXUTFramework::DXUTSetWindow(HWND hWndFocus, HWND hWndDeviceFullScreen, HWND hWndDeviceWindowed) {
    if (!direct3D_)
        *direct3D_.Out() = Direct3DCreate9(D3D_SDK_VERSION);
    if (!direct3D_)
        return D3DERR_NOTAVAILABLE;
    focusWindow_ = DeviceWindowFor(hWndFocus);
    fullScreenWindow_ = DeviceWindowFor(hWndDeviceFullScreen);
    windowedWindow_ = DeviceWindowFor(hWndDeviceWindowed);
    windowSet_ = true;
    return S_OK;
}

HRESULT TDXUTFramework::DXUTCreateDevice(bool Windowed, int SuggestedWidth, int SuggestedHeight,
                                         LPDXUTCALLBACKISDEVICEACCEPTABLE IsDeviceAcceptable,
                                         LPDXUTCALLBACKMODIFYDEVICESETTINGS ModifySettings,
                                         void* UserContext) {
    // Released up front, so a failure in any later step leaves no device, while settings_ and
    // caps_ go on describing the previous one.
    device_.Reset();
    if (!windowSet_)
        return D3DERR_NOTAVAILABLE;
    DXUTDeviceSettings settings;
    D3DDISPLAYMODE desktop{};
    D3DCAPS9 caps;
    if (FAILED(direct3D_->GetAdapterDisplayMode(0, &desktop)) ||
        FAILED(direct3D_->GetDeviceCaps(0, settings.DeviceType, &caps)))
        return D3DERR_NOTAVAILABLE;
    settings.AdapterFormat = desktop.Format;
    if (IsDeviceAcceptable &&
        !IsDeviceAcceptable(caps, desktop.Format, desktop.Format, Windowed, UserContext))
        return D3DERR_NOTAVAILABLE;

    // Vertex processing follows the capabilities just read; the settings callback can still
    // override it.
    settings.BehaviorFlags = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0
                                 ? D3DCREATE_HARDWARE_VERTEXPROCESSING
                                 : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    D3DPRESENT_PARAMETERS& pp = settings.pp;
    pp.Windowed = Windowed ? TRUE : FALSE;
    pp.BackBufferWidth = Windowed ? 0 : UINT(SuggestedWidth);
    pp.BackBufferHeight = Windowed ? 0 : UINT(SuggestedHeight);
    pp.BackBufferFormat = desktop.Format;
    pp.hDeviceWindow = Windowed ? windowedWindow_ : fullScreenWindow_;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D16;
    // Runs once everything is filled in, so the callback sees the full settings and its changes go
    // straight to CreateDevice.
    if (ModifySettings && !ModifySettings(settings, caps, UserContext))
        return E_ABORT;

    const HRESULT result = direct3D_->CreateDevice(settings.AdapterOrdinal, settings.DeviceType, focusWindow_,
                                                   settings.BehaviorFlags, &settings.pp, device_.Out());
    if (FAILED(result))
        return result;
    // Stored only after success and after the call, which receives pp by pointer, so that what it
    // writes there is kept.
    settings_ = settings;
    device_->GetDeviceCaps(&caps_);
    return result;
}

void TDXUTFramework::DXUTShutdown() {
    device_.Reset();
    direct3D_.Reset();
    windowSet_ = false;
}

} // namespace d3d
