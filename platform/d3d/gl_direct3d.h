// The adapter of the GL backend: each CreateDevice makes a GL context for the device
// window and a TGLDevice drawing with it.
#pragma once

#include "direct3d_base.h"
#include "gl_context.h"

#include <functional>
#include <memory>
#include <string>

namespace d3d {

// Makes the context for a device window, presenting as the parameters ask (nullptr and the
// reason when it cannot).
using TGLContextFactory = std::function<std::unique_ptr<IGLContext>(
    HWND window, const D3DPRESENT_PARAMETERS& parameters, std::string& error)>;

class TGLDirect3D : public TDirect3DBase {
public:
    TGLDirect3D(TAdapterConfig config, TGLContextFactory factory)
        : TDirect3DBase(std::move(config)), factory_(std::move(factory)) {}

    // D3DERR_NOTAVAILABLE when no context can be made; LastError() says why.
    HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                         D3DPRESENT_PARAMETERS* pPresentationParameters,
                         IDirect3DDevice9** ppReturnedDeviceInterface) override;
    const std::string& LastError() const { return lastError_; }

private:
    TGLContextFactory factory_;
    std::string lastError_;
};

// An adapter whose devices draw headless (no window, no display).
TGLDirect3D* CreateHeadlessGLDirect3D(TAdapterConfig config = {});

// Installs headless GL adapters for Direct3DCreate9 (benchmarks and pixel tests).
void InstallHeadlessGLBackend(TAdapterConfig Config = {});

} // namespace d3d
