#include "gl_direct3d.h"

#include "direct3d_create.h"
#include "gl_device.h"

#include <malloc.h>

namespace d3d {

namespace {
// Mesa's software renderer allocates and frees large blocks every frame (its scene, vertex
// and constant copies). With glibc's defaults those blocks go back to the system when freed
// and fault in page by page the next frame, which costs more than drawing them; they stay in
// the heap instead.
void KeepRendererMemoryInTheHeap() {
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 64 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        return true;
    }();
    (void)done;
}
} // namespace

HRESULT TGLDirect3D::CreateDevice(UINT Adapter, D3DDEVTYPE, HWND hFocusWindow, DWORD,
                                  D3DPRESENT_PARAMETERS* pPresentationParameters,
                                  IDirect3DDevice9** ppReturnedDeviceInterface) {
    const HRESULT check = CheckCreateDevice(Adapter, pPresentationParameters, ppReturnedDeviceInterface);
    if (FAILED(check))
        return check;
    const HWND window =
        pPresentationParameters->hDeviceWindow ? pPresentationParameters->hDeviceWindow : hFocusWindow;
    KeepRendererMemoryInTheHeap();
    std::unique_ptr<IGLContext> context = factory_(window, *pPresentationParameters, lastError_);
    if (!context)
        return D3DERR_NOTAVAILABLE;
    UINT width = 0, height = 0;
    context->WindowSize(width, height);
    if (width == 0 || height == 0) {
        width = Config().WindowWidth;
        height = Config().WindowHeight;
    }
    *ppReturnedDeviceInterface = new TGLDevice(this, Config().Caps, Config().DesktopMode,
                                               *pPresentationParameters, width, height, std::move(context));
    return S_OK;
}

TGLDirect3D* CreateHeadlessGLDirect3D(TAdapterConfig config) {
    return new TGLDirect3D(std::move(config), [](HWND, const D3DPRESENT_PARAMETERS&, std::string& error) {
        return CreateHeadlessGLContext(error);
    });
}

void InstallHeadlessGLBackend(TAdapterConfig Config) {
    InstallDirect3DBackend({[Config] { return CreateHeadlessGLDirect3D(Config); }, {}, {}});
}

} // namespace d3d
