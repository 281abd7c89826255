// Device life (creation, reset, loss), render targets and resource creation.
#include "device_base.h"

#include "formats.h"
#include "memory_resources.h"
#include "state_block.h"

namespace d3d {

namespace {
// Sets the size alone; the other viewport fields keep what a newly declared D3DVIEWPORT9 holds.
D3DVIEWPORT9 WholeSurface(IDirect3DSurface9* surface) {
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    D3DVIEWPORT9 viewport;
    viewport.Width = desc.Width;
    viewport.Height = desc.Height;
    return viewport;
}

// One matching bit is enough, so pass a single usage flag; with several the answer would mean "has
// one of them".
bool HasUsage(IDirect3DSurface9* surface, DWORD usage) {
    D3DSURFACE_DESC desc;
    surface->GetDesc(&desc);
    return (desc.Usage & usage) != 0;
}

// Getter rule of this device: the caller receives a reference of its own and must release it. A
// null object is handed out as nullptr with S_OK, so getters that should fail on an empty slot
// test it before calling.
template <class T> HRESULT HandOut(T* object, T** out) {
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = object;
    if (object)
        object->AddRef();
    return S_OK;
}

bool ValidPool(D3DPOOL pool) {
    return pool <= D3DPOOL_SCRATCH;
}

// Colour formats only; render targets live in the default pool.
bool ValidTextureRequest(DWORD usage, D3DFORMAT format, D3DPOOL pool) {
    // A block size of zero marks a format without a usable layout, which refuses it before a
    // texture would compute its storage from it.
    return ValidPool(pool) && FormatLayout(format).BytesPerBlock != 0 && !IsDepthFormat(format) &&
           (!(usage & D3DUSAGE_RENDERTARGET) || pool == D3DPOOL_DEFAULT);
}

D3DSURFACE_DESC SurfaceDesc(D3DFORMAT format, DWORD usage, UINT width, UINT height) {
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Usage = usage;
    desc.Width = width;
    desc.Height = height;
    return desc;
}
} // namespace

// presentParameters works in both directions: zero or unknown fields are filled in while the
// surfaces are made, and the completed set is copied back to the caller.
TDeviceBase::TDeviceBase(IDirect3D9* direct3D, const D3DCAPS9& caps, const D3DDISPLAYMODE& desktopMode,
                         D3DPRESENT_PARAMETERS& presentParameters, UINT windowWidth, UINT windowHeight)
    : direct3D_(direct3D), caps_(caps), desktopMode_(desktopMode), windowWidth_(windowWidth),
      windowHeight_(windowHeight) {
    if (direct3D_)
        direct3D_->AddRef();
    presentParameters_ = presentParameters;
    CreateImplicitSurfaces();
    presentParameters = presentParameters_;
}

// The device first drops its own references, which may destroy children and shrink children_. What
// is still registered afterwards is held by callers and may outlive the device, so it is detached
// to keep it from calling back into a destroyed object.
TDeviceBase::~TDeviceBase() {
    if (recording_)
        recording_->Release();
    ReleaseResources(state_);
    ReleaseImplicitSurfaces();
    for (TDeviceChild* child : children_)
        child->DetachFromDevice();
    children_.clear();
    if (direct3D_)
        direct3D_->Release();
}

// Shared by the constructor and Reset. It overwrites the surface pointers and state_ without
// releasing them, so they must hold no references on entry; Reset sees to that with
// ReleaseResources and ReleaseImplicitSurfaces.
void TDeviceBase::CreateImplicitSurfaces() {
    D3DPRESENT_PARAMETERS& pp = presentParameters_;
    UINT windowWidth = windowWidth_, windowHeight = windowHeight_;
    WindowClientSize(windowWidth, windowHeight);
    // Width and height are filled in separately: a request of 0 by 480 in a window of 800 by 600
    // gives a back buffer of 800 by 480.
    if (pp.BackBufferWidth == 0)
        pp.BackBufferWidth = windowWidth;
    if (pp.BackBufferHeight == 0)
        pp.BackBufferHeight = windowHeight;
    if (pp.BackBufferFormat == D3DFMT_UNKNOWN)
        pp.BackBufferFormat = desktopMode_.Format;
    if (pp.BackBufferCount == 0)
        pp.BackBufferCount = 1;

    backBuffer_ = new TMemorySurface(
        this,
        SurfaceDesc(pp.BackBufferFormat, D3DUSAGE_RENDERTARGET, pp.BackBufferWidth, pp.BackBufferHeight),
        false, false);
    // The surface now has two holders, the back buffer slot and the render target slot, so binding
    // another target later does not destroy it.
    Rebind(renderTarget_, backBuffer_);
    if (pp.EnableAutoDepthStencil) {
        autoDepthStencil_ = new TMemorySurface(this,
                                               SurfaceDesc(pp.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                                           pp.BackBufferWidth, pp.BackBufferHeight),
                                               false, false);
        Rebind(depthStencil_, autoDepthStencil_);
    }
    // All state returns to defaults, with the viewport covering the new back buffer. Marking every
    // group makes sure that nothing derived from the earlier state is taken as current.
    state_ = DefaultStateValues(WholeSurface(backBuffer_), pp.EnableAutoDepthStencil != FALSE);
    MarkChanged(kAllStateGroups);
}

// The cast gives Rebind a typed null pointer. A surface that a caller still holds survives this
// and stays registered as a child.
void TDeviceBase::ReleaseImplicitSurfaces() {
    Rebind(renderTarget_, static_cast<IDirect3DSurface9*>(nullptr));
    Rebind(depthStencil_, static_cast<IDirect3DSurface9*>(nullptr));
    Rebind(backBuffer_, static_cast<IDirect3DSurface9*>(nullptr));
    Rebind(autoDepthStencil_, static_cast<IDirect3DSurface9*>(nullptr));
}

// The child leaves the set before the hook runs, so OnChildDestroyed already sees the device
// without it.
void TDeviceBase::UnregisterChild(TDeviceChild* child) {
    children_.erase(child);
    OnChildDestroyed(child);
}

// Meaningful in Reset only after the device has let go of its own references; before that, bound
// resources could be counted as if a caller held them.
size_t TDeviceBase::ChildrenBlockingReset() const {
    size_t count = 0;
    for (const TDeviceChild* child : children_)
        if (child->BlocksReset())
            ++count;
    return count;
}

HRESULT TDeviceBase::TestCooperativeLevel() {
    switch (condition_) {
    case TDeviceCondition::Operational:
        return S_OK;
    case TDeviceCondition::Lost:
        return D3DERR_DEVICELOST;
    case TDeviceCondition::NotReset:
        return D3DERR_DEVICENOTRESET;
    }
    // Reached only if condition_ holds a value outside the cases above.
    return E_FAIL;
}

HRESULT TDeviceBase::GetDirect3D(IDirect3D9** ppD3D9) {
    return HandOut(direct3D_, ppD3D9);
}

HRESULT TDeviceBase::GetDeviceCaps(D3DCAPS9* pCaps) {
    if (!pCaps)
        return D3DERR_INVALIDCALL;
    *pCaps = caps_;
    return S_OK;
}

HRESULT TDeviceBase::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) {
    if (!pMode || iSwapChain != 0)
        return D3DERR_INVALIDCALL;
    *pMode = desktopMode_;
    return S_OK;
}

// Refusals before the release step leave the device as it was. After it there is no way back: a
// failure leaves the device without surfaces and in NotReset, where Present is refused until a
// later Reset succeeds.
HRESULT TDeviceBase::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) {
    if (!pPresentationParameters || recording_ || !ValidPresentParameters(*pPresentationParameters))
        return D3DERR_INVALIDCALL;
    if (condition_ == TDeviceCondition::Lost)
        return D3DERR_DEVICELOST;
    // Everything the device held goes; what the caller still holds decides the outcome.
    ReleaseResources(state_);
    ReleaseImplicitSurfaces();
    inScene_ = false;
    // If the caller still holds one blocking resource, the count is 1 and the reset fails. The
    // caller can release it and call Reset again, since NotReset, unlike Lost, does not stop the
    // call.
    if (ChildrenBlockingReset() > 0) {
        condition_ = TDeviceCondition::NotReset;
        return D3DERR_INVALIDCALL;
    }
    // No window named keeps the one the device shows into.
    if (pPresentationParameters->hDeviceWindow && !OnDeviceWindow(pPresentationParameters->hDeviceWindow)) {
        condition_ = TDeviceCondition::NotReset;
        return D3DERR_NOTAVAILABLE;
    }
    // Stored after the last check, so a failed reset keeps the previous parameters.
    presentParameters_ = *pPresentationParameters;
    CreateImplicitSurfaces();
    *pPresentationParameters = presentParameters_;
    condition_ = TDeviceCondition::Operational;
    // Called last, so the hook finds the new surfaces in place and the device Operational.
    OnReset();
    return S_OK;
}

// Lost and NotReset both answer D3DERR_DEVICELOST here; TestCooperativeLevel tells them apart. The
// rectangles, window and region are ignored.
HRESULT TDeviceBase::Present(const RECT*, const RECT*, HWND, const void*) {
    if (condition_ != TDeviceCondition::Operational)
        return D3DERR_DEVICELOST;
    return DoPresent();
}

HRESULT TDeviceBase::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE,
                                   IDirect3DSurface9** ppBackBuffer) {
    // There is one surface for all back buffers: with a count of 2, indices 0 and 1 both return
    // it. The pointer is null after a failed Reset, hence the last test.
    if (iSwapChain != 0 || iBackBuffer >= presentParameters_.BackBufferCount || !backBuffer_)
        return D3DERR_INVALIDCALL;
    return HandOut(backBuffer_, ppBackBuffer);
}

// ---- render targets

HRESULT TDeviceBase::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) {
    if (RenderTargetIndex >= kMaxRenderTargets || !pRenderTarget ||
        !HasUsage(pRenderTarget, D3DUSAGE_RENDERTARGET))
        return D3DERR_INVALIDCALL;
    // Viewport and scissor go back to the whole surface even when the same target is set again, so
    // a caller wanting a smaller viewport must set it after this call.
    const bool changed = Rebind(renderTarget_, pRenderTarget);
    const D3DVIEWPORT9 whole = WholeSurface(pRenderTarget);
    // The two results are kept in variables because both assignments must run; joined directly
    // with ||, a changed viewport would skip the scissor rectangle.
    const bool viewport = Assign(state_.Viewport, whole);
    const bool scissor = Assign(state_.ScissorRect, WholeRect(whole));
    MarkChanged((changed ? GroupBit(kGroupTargets) : 0) |
                (viewport || scissor ? GroupBit(kGroupViewport) : 0));
    return S_OK;
}

HRESULT TDeviceBase::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) {
    if (RenderTargetIndex >= kMaxRenderTargets || !renderTarget_)
        return D3DERR_INVALIDCALL;
    return HandOut(renderTarget_, ppRenderTarget);
}

// nullptr is valid and unbinds the depth buffer. Viewport and scissor are left alone, unlike in
// SetRenderTarget.
HRESULT TDeviceBase::SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) {
    if (pNewZStencil && !HasUsage(pNewZStencil, D3DUSAGE_DEPTHSTENCIL))
        return D3DERR_INVALIDCALL;
    if (Rebind(depthStencil_, pNewZStencil))
        MarkChanged(GroupBit(kGroupTargets));
    return S_OK;
}

HRESULT TDeviceBase::GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) {
    // Having no depth buffer is a normal condition, so it gets its own code instead of
    // D3DERR_INVALIDCALL.
    if (!depthStencil_)
        return D3DERR_NOTFOUND;
    return HandOut(depthStencil_, ppZStencilSurface);
}

// ---- resources

HRESULT TDeviceBase::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                   D3DPOOL Pool, IDirect3DTexture9** ppTexture, void**) {
    if (!ppTexture || Width == 0 || Height == 0 || !ValidTextureRequest(Usage, Format, Pool) ||
        Width > caps_.MaxTextureWidth || Height > caps_.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // Levels 0 asks for the whole chain, down to 1 by 1. For 256 by 64 that is 9 levels: 0 becomes
    // 9, and 10 is refused.
    const UINT fullChain = FullMipChainLength(Width, Height);
    if (Levels > fullChain)
        return D3DERR_INVALIDCALL;
    *ppTexture =
        new TMemoryTexture(this, Width, Height, Levels == 0 ? fullChain : Levels, Usage, Format, Pool);
    return S_OK;
}

HRESULT TDeviceBase::CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format,
                                       D3DPOOL Pool, IDirect3DCubeTexture9** ppCubeTexture, void**) {
    // Faces are square, so the one edge is checked against MaxTextureWidth alone.
    if (!ppCubeTexture || EdgeLength == 0 || !ValidTextureRequest(Usage, Format, Pool) ||
        EdgeLength > caps_.MaxTextureWidth)
        return D3DERR_INVALIDCALL;
    const UINT fullChain = FullMipChainLength(EdgeLength, EdgeLength);
    if (Levels > fullChain)
        return D3DERR_INVALIDCALL;
    *ppCubeTexture =
        new TMemoryCubeTexture(this, EdgeLength, Levels == 0 ? fullChain : Levels, Usage, Format, Pool);
    return S_OK;
}

HRESULT TDeviceBase::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                        IDirect3DVertexBuffer9** ppVertexBuffer, void**) {
    if (!ppVertexBuffer || Length == 0 || !ValidPool(Pool))
        return D3DERR_INVALIDCALL;
    // A size above the limit is reported as lack of memory, not as a bad argument, so callers can
    // tell the two apart.
    if (Length > kMaxBufferBytes)
        return D3DERR_OUTOFVIDEOMEMORY;
    D3DVERTEXBUFFER_DESC desc;
    desc.Usage = Usage;
    desc.Pool = Pool;
    desc.Size = Length;
    desc.FVF = FVF;
    *ppVertexBuffer = new TMemoryVertexBuffer(this, desc);
    return S_OK;
}

HRESULT TDeviceBase::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                       IDirect3DIndexBuffer9** ppIndexBuffer, void**) {
    // The format fixes the width of an index, so anything but the 16- and 32-bit index formats is
    // refused.
    if (!ppIndexBuffer || Length == 0 || !ValidPool(Pool) ||
        (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    if (Length > kMaxBufferBytes)
        return D3DERR_OUTOFVIDEOMEMORY;
    D3DINDEXBUFFER_DESC desc;
    desc.Format = Format;
    desc.Usage = Usage;
    desc.Pool = Pool;
    desc.Size = Length;
    *ppIndexBuffer = new TMemoryIndexBuffer(this, desc);
    return S_OK;
}

HRESULT TDeviceBase::CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE, DWORD,
                                        BOOL Lockable, IDirect3DSurface9** ppSurface, void**) {
    // The edge limit is kMaxSurfaceEdge, not the texture limits in caps_. The multisample
    // arguments are ignored.
    if (!ppSurface || Width == 0 || Height == 0 || Width > kMaxSurfaceEdge || Height > kMaxSurfaceEdge ||
        FormatLayout(Format).BytesPerBlock == 0 || IsDepthFormat(Format))
        return D3DERR_INVALIDCALL;
    *ppSurface = new TMemorySurface(this, SurfaceDesc(Format, D3DUSAGE_RENDERTARGET, Width, Height),
                                    Lockable != FALSE, true);
    return S_OK;
}

// Accepts exactly the formats that CreateRenderTarget turns away as depth formats. The lockable
// flag is fixed to false, and the multisample and discard arguments are ignored.
HRESULT TDeviceBase::CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE,
                                               DWORD, BOOL, IDirect3DSurface9** ppSurface, void**) {
    if (!ppSurface || Width == 0 || Height == 0 || Width > kMaxSurfaceEdge || Height > kMaxSurfaceEdge ||
        !IsDepthFormat(Format))
        return D3DERR_INVALIDCALL;
    *ppSurface =
        new TMemorySurface(this, SurfaceDesc(Format, D3DUSAGE_DEPTHSTENCIL, Width, Height), false, true);
    return S_OK;
}

HRESULT TDeviceBase::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                             IDirect3DVertexDeclaration9** ppDecl) {
    if (!pVertexElements || !ppDecl)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> elements;
    // A declaration without its end marker within any sensible length is refused.
    constexpr size_t kMaxElements = 64;
    // The end marker is tested before the stream check, which would otherwise refuse it. A list
    // holding nothing but the marker gives an empty declaration.
    for (const D3DVERTEXELEMENT9* e = pVertexElements; e->Stream != 0xFF; ++e) {
        // The length test comes before the element is stored: 64 elements followed by the marker
        // pass, while a 65th is refused, so an unterminated array is read no further than that
        // entry.
        if (elements.size() == kMaxElements || e->Stream >= kMaxStreams || e->Type >= D3DDECLTYPE_UNUSED)
            return D3DERR_INVALIDCALL;
        elements.push_back(*e);
    }
    *ppDecl = new TVertexDeclaration(this, std::move(elements));
    return S_OK;
}

} // namespace d3d
