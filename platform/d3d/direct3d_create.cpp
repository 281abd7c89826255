/*
 * Keeps one backend record for the whole process in a function-local static, built on first use
 * whatever the order of static initialisation, and forwards each call to the matching callback
 * when it is set.
 */
#include "direct3d_create.h"

namespace d3d {

namespace {
TDirect3DBackend& Installed() {
    static TDirect3DBackend backend;
    return backend;
}
} // namespace

void InstallDirect3DBackend(TDirect3DBackend backend) {
    Installed() = std::move(backend);
}

IDirect3D9* Direct3DCreate9(UINT SDKVersion) {
    if (SDKVersion != D3D_SDK_VERSION || !Installed().Create)
        return nullptr;
    return Installed().Create();
}

HWND DeviceWindowFor(HWND hostWindow) {
    if (!Installed().DeviceWindow)
        return hostWindow;
    return Installed().DeviceWindow(hostWindow);
}

void PrepareDirect3DBackend() {
    if (Installed().Prepare)
        Installed().Prepare();
}

} // namespace d3d
