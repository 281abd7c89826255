/*
 * Makes a headless GL adapter and then a device on it. The adapter is stored in direct3D before
 * the device is tried, so after a failure the caller still has it to release, and its LastError
 * supplies the message.
 */
#include "gl_headless_device.h"

namespace d3d {

TGLDevice* CreateHeadlessDevice(UINT width, UINT height, TGLDirect3D*& direct3D,
                                D3DPRESENT_PARAMETERS& presentParameters, std::string& error) {
    TAdapterConfig config;
    config.WindowWidth = width;
    config.WindowHeight = height;
    direct3D = CreateHeadlessGLDirect3D(config);
    presentParameters.EnableAutoDepthStencil = TRUE;
    presentParameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* created = nullptr;
    if (FAILED(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &presentParameters, &created))) {
        error = "no GL device: " + direct3D->LastError();
        return nullptr;
    }
    return static_cast<TGLDevice*>(created);
}

} // namespace d3d
