// What every backend of the device shares: the state and its validation, state blocks, the
// resources in memory, render targets, the scene bracket and the lost/reset cycle. A backend
// adds clearing, drawing and presenting.
#pragma once

#include "device_child.h"
#include "device_state.h"
#include "effect_pass.h"
#include "index_bounds.h"
#include "state_groups.h"

#include <memory>
#include <string>
#include <unordered_set>

namespace d3d {

class TStateBlock;

enum class TDrawKind { Primitive, IndexedPrimitive, PrimitiveUP, IndexedPrimitiveUP };

// One validated draw as the backend receives it. The user pointers are set only for the UP
// kinds and are valid during the call only.
struct TDrawCall {
    TDrawKind Kind = TDrawKind::Primitive;
    D3DPRIMITIVETYPE Type = D3DPT_TRIANGLELIST;
    UINT PrimitiveCount = 0;
    UINT StartVertex = 0;    // Primitive
    INT BaseVertexIndex = 0; // IndexedPrimitive
    UINT MinVertexIndex = 0; // indexed kinds
    UINT NumVertices = 0;    // indexed kinds
    UINT StartIndex = 0;     // IndexedPrimitive
    const void* UserVertices = nullptr;
    UINT UserStride = 0;
    const void* UserIndices = nullptr;
    D3DFORMAT UserIndexFormat = D3DFMT_INDEX16;
};

// Where a device stands in the lost/reset cycle.
enum class TDeviceCondition {
    Operational,
    Lost,     // cannot be reset yet: TestCooperativeLevel answers D3DERR_DEVICELOST
    NotReset, // waiting for Reset: D3DERR_DEVICENOTRESET
};

class TDeviceBase : public TRefCounted<IDirect3DDevice9> {
public:
    HRESULT TestCooperativeLevel() override;
    HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const void* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override;

    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, void** pSharedHandle = nullptr) override;
    HRESULT CreateCubeTexture(UINT EdgeLength, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DCubeTexture9** ppCubeTexture, void** pSharedHandle = nullptr) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer,
                               void** pSharedHandle = nullptr) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, void** pSharedHandle = nullptr) override;
    HRESULT CreateRenderTarget(UINT Width, UINT Height, D3DFORMAT Format, D3DMULTISAMPLE_TYPE MultiSample,
                               DWORD MultisampleQuality, BOOL Lockable, IDirect3DSurface9** ppSurface,
                               void** pSharedHandle = nullptr) override;
    HRESULT CreateDepthStencilSurface(UINT Width, UINT Height, D3DFORMAT Format,
                                      D3DMULTISAMPLE_TYPE MultiSample, DWORD MultisampleQuality, BOOL Discard,
                                      IDirect3DSurface9** ppSurface, void** pSharedHandle = nullptr) override;
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override;

    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;
    HRESULT SetDepthStencilSurface(IDirect3DSurface9* pNewZStencil) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface9** ppZStencilSurface) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                  DWORD Stencil) override;

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetScissorRect(const RECT* pRect) override;
    HRESULT GetScissorRect(RECT* pRect) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override;
    HRESULT SetLight(DWORD Index, const D3DLIGHT9* pLight) override;
    HRESULT GetLight(DWORD Index, D3DLIGHT9* pLight) override;
    HRESULT LightEnable(DWORD Index, BOOL Enable) override;
    HRESULT GetLightEnable(DWORD Index, BOOL* pEnable) override;
    HRESULT SetClipPlane(DWORD Index, const float* pPlane) override;
    HRESULT GetClipPlane(DWORD Index, float* pPlane) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;

    // Only D3DSBT_ALL is offered.
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** ppSB) override;

    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT GetFVF(DWORD* pFVF) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                            UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
    HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) override {
        softwareVertexProcessing_ = bSoftware != FALSE;
        return S_OK;
    }
    BOOL GetSoftwareVertexProcessing() override { return softwareVertexProcessing_ ? TRUE : FALSE; }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT StartIndex, UINT PrimitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                            const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                   UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                   const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;

    // The device's current state (not a block being recorded).
    const TStateValues& State() const { return state_; }
    TDeviceCondition Condition() const { return condition_; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return presentParameters_; }
    IDirect3DSurface9* CurrentRenderTarget() const { return renderTarget_; }
    IDirect3DSurface9* CurrentDepthStencil() const { return depthStencil_; }
    bool InScene() const { return inScene_; }
    // Changes whenever a value of the group changes (never 0): a backend that finds the same
    // serial as when it last sent the group need not send it again.
    uint64_t GroupSerial(TStateGroup group) const { return groupSerials_[group]; }
    // Children alive that keep Reset from succeeding.
    size_t ChildrenBlockingReset() const;

    // Bookkeeping of TDeviceChild.
    void RegisterChild(TDeviceChild* child) { children_.insert(child); }
    void UnregisterChild(TDeviceChild* child);

    // The effect pass that draws use instead of the fixed-function pipeline (nullptr: none).
    void SetEffectPass(std::shared_ptr<const TEffectPassState> pass) { effectPass_ = std::move(pass); }
    const std::shared_ptr<const TEffectPassState>& EffectPass() const { return effectPass_; }
    // Makes an effect pass's program ready to draw; a backend that compiles GLSL does so
    // here, once per distinct source, and fails with the driver's log.
    virtual HRESULT PrepareEffectProgram(const std::shared_ptr<const TEffectProgramSource>&, std::string&) {
        return S_OK;
    }

    // State-block support: copy the selected states of the device into values, and set the
    // selected values on the device (or into the block being recorded).
    void CaptureInto(TStateValues& values, const TStateSelection& selection) const;
    void ApplyFrom(const TStateValues& values, const TStateSelection& selection);

protected:
    // Fills in the present parameters (sizes, formats) as the device will use them.
    TDeviceBase(IDirect3D9* direct3D, const D3DCAPS9& caps, const D3DDISPLAYMODE& desktopMode,
                D3DPRESENT_PARAMETERS& presentParameters, UINT windowWidth, UINT windowHeight);
    ~TDeviceBase() override;

    void SetCondition(TDeviceCondition condition) { condition_ = condition; }
    void SetWindowSize(UINT width, UINT height) {
        windowWidth_ = width;
        windowHeight_ = height;
    }
    // The device window's client size now, for back buffers sized 0 (a Reset after the
    // window changed size). Leaves the arguments, the size known so far, when it cannot tell.
    virtual void WindowClientSize(UINT&, UINT&) const {}

    // Backend work; called only on an operational device, after validation.
    virtual HRESULT DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                            DWORD stencil) = 0;
    virtual HRESULT DoDraw(const TDrawCall& call) = 0;
    virtual HRESULT DoPresent() = 0;
    // A child is being destroyed; only its address may be used.
    virtual void OnChildDestroyed(TDeviceChild*) {}
    // A reset names the device window (never nullptr) before the new back buffer is sized;
    // false when the device cannot show into it, and the reset fails.
    virtual bool OnDeviceWindow(HWND) { return true; }
    // Reset succeeded; the new back buffer and depth surface exist.
    virtual void OnReset() {}

private:
    struct TSink {
        TStateValues& Values;
        TStateSelection* Selection;
    };
    TSink Sink();
    // Marks the groups of a value just stored through the sink, when it changed live state.
    void Changed(const TSink& sink, bool changed, TStateGroups groups);
    // Value into Slot of the device or of the block being recorded (which then selects it).
    template <class T>
    HRESULT Store(T TStateValues::*Slot, bool TStateSelection::*Selected, const T& Value, TStateGroup Group);
    void MarkChanged(TStateGroups groups);
    void CreateImplicitSurfaces();
    void ReleaseImplicitSurfaces();
    HRESULT CheckVertexInput(UINT userStride, UINT& vertexLimit) const;
    // Whether every index within bounds, moved by baseVertex, names one of limit vertices.
    HRESULT CheckIndices(const TIndexBounds& bounds, INT baseVertex, UINT limit) const;
    HRESULT Draw(const TDrawCall& call);

    IDirect3D9* direct3D_;
    D3DCAPS9 caps_;
    D3DDISPLAYMODE desktopMode_;
    D3DPRESENT_PARAMETERS presentParameters_;
    UINT windowWidth_, windowHeight_;
    TStateValues state_;
    TStateBlock* recording_ = nullptr;
    IDirect3DSurface9* backBuffer_ = nullptr;
    IDirect3DSurface9* autoDepthStencil_ = nullptr;
    IDirect3DSurface9* renderTarget_ = nullptr;
    IDirect3DSurface9* depthStencil_ = nullptr;
    bool inScene_ = false;
    bool softwareVertexProcessing_ = false;
    uint64_t lastSerial_ = 1;
    std::array<uint64_t, kStateGroupCount> groupSerials_{};
    TDeviceCondition condition_ = TDeviceCondition::Operational;
    std::unordered_set<TDeviceChild*> children_;
    std::shared_ptr<const TEffectPassState> effectPass_;
};

// What a backend (or one of its programs) last sent of the device state: the group serials
// it saw then. A fresh or forgotten one finds every group changed.
class TStateSeen {
public:
    bool Changed(const TDeviceBase& device, TStateGroup group) const {
        return serials_[group] != device.GroupSerial(group);
    }
    bool AnyChanged(const TDeviceBase& device, TStateGroups groups) const;
    void See(const TDeviceBase& device, TStateGroup group) { serials_[group] = device.GroupSerial(group); }
    void SeeAll(const TDeviceBase& device, TStateGroups groups);
    void Forget() { serials_.fill(0); }

private:
    std::array<uint64_t, kStateGroupCount> serials_{};
};

} // namespace d3d
