// The one entry to the device: the program installs the backend it draws with (the window
// backend in the game, the null backend in tests, headless GL for benchmarks and pixel
// tests), and `Direct3DCreate9` answers it. With no backend installed there is no 3D.
#pragma once

#include "d3d_interfaces.h"

#include <functional>

namespace d3d {

// The interface version the engine is written against.
constexpr UINT D3D_SDK_VERSION = 0x80000020u;

struct TDirect3DBackend {
    // A new adapter object with one reference for the caller; nullptr when none can be made.
    std::function<IDirect3D9*()> Create;
    // The window a device draws into for a host window handle the engine passes (a panel
    // of the form framework, or 0 for none). Unset: the handle is the device window itself.
    std::function<HWND(HWND hostWindow)> DeviceWindow;
    // Starts loading, on a worker thread, what the first device will need. Unset: nothing.
    std::function<void()> Prepare;
};

// Replaces the installed backend; an empty one means no 3D.
void InstallDirect3DBackend(TDirect3DBackend backend);

// A new adapter object of the installed backend; nullptr when none is installed, it makes
// none, or SDKVersion is not D3D_SDK_VERSION.
IDirect3D9* Direct3DCreate9(UINT SDKVersion);

// The device window for a host window handle, through the installed backend.
HWND DeviceWindowFor(HWND hostWindow);

// Lets the installed backend load ahead what its first device needs (nothing without one).
void PrepareDirect3DBackend();

} // namespace d3d
