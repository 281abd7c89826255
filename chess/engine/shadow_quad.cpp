/*
 * Blends a black rectangle over the pixels that pass the stencil test, then gives the caller its
 * states back. The constructor builds the vertex buffer and both state blocks, and Render draws
 * only when all three exist. The vertices carry the area as well as the alpha, so a new area
 * rewrites them at the next Render, while a new intensity releases and builds everything again.
 */
#include "shadow_quad.h"

#include "release_ref.h"

#include "os/log.h"

namespace engine {

using namespace d3d;

namespace {

// Field order and size must match kQuadFVF: four floats and a 4-byte colour make 20 bytes, which
// is also the stream stride. The position is already transformed, so X and Y are back buffer
// pixels.
struct TQuadVertex {
    float X, Y, Z, Rhw;
    D3DCOLOR Colour;
};
static_assert(sizeof(TQuadVertex) == 20);
constexpr DWORD kQuadFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE; // 0x44

} // namespace

TD3DShadowQuad::TD3DShadowQuad(IDirect3DDevice9* Device) : device_(Device) {
    Build();
}

TD3DShadowQuad::~TD3DShadowQuad() {
    Release();
}

void TD3DShadowQuad::Release() {
    ReleaseRef(VertexBuffer);
    ReleaseRef(DrawStates);
    ReleaseRef(SavedStates);
}

void TD3DShadowQuad::SetIntensity(uint8_t Value) {
    Intensity = Value;
    Release();
    Build();
}

// Overwrites the three pointers without releasing them, so a second Build has to follow Release.
void TD3DShadowQuad::Build() {
    if (!device_)
        return;
    if (!MakeVertices()) {
        os::Log("3D engine: the shadow quad's vertices cannot be made; shadows are not darkened");
        // MakeVertices can fail after the buffer was created; dropping it keeps Render from
        // drawing unwritten vertices.
        ReleaseRef(VertexBuffer);
    }
    // Both blocks hold the same set of states: the saved one takes the caller's values.
    SavedStates = RecordStates();
    DrawStates = RecordStates();
    if (!SavedStates || !DrawStates)
        os::Log("3D engine: the shadow quad's state blocks cannot be recorded; shadows are not darkened");
}

bool TD3DShadowQuad::MakeVertices() {
    if (FAILED(device_->CreateVertexBuffer(4 * sizeof(TQuadVertex), D3DUSAGE_WRITEONLY, kQuadFVF,
                                           D3DPOOL_MANAGED, &VertexBuffer, nullptr)))
        return false;
    IDirect3DSurface9* backBuffer = nullptr;
    D3DSURFACE_DESC desc{};
    if (FAILED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return false;
    const HRESULT described = backBuffer->GetDesc(&desc);
    // GetBackBuffer added a reference; it is given back before the result is tested, so neither
    // path keeps it.
    backBuffer->Release();
    if (FAILED(described))
        return false;
    whole_ = {0, 0, int32_t(desc.Width), int32_t(desc.Height)};
    return PlaceVertices(whole_);
}

bool TD3DShadowQuad::PlaceVertices(const TScreenRect& Area) {
    void* bytes = nullptr;
    if (FAILED(VertexBuffer->Lock(0, 0, &bytes, 0)))
        return false;
    const float l = float(Area.Left), t = float(Area.Top), r = float(Area.Right), b = float(Area.Bottom);
    // Intensity 80 gives 0x50000000, which leaves about 69% of a pixel's colour.
    const D3DCOLOR black = D3DCOLOR(Intensity) << 24;
    auto* v = static_cast<TQuadVertex*>(bytes);
    v[0] = {l, b, 0, 1, black};
    v[1] = {l, t, 0, 1, black};
    v[2] = {r, b, 0, 1, black};
    v[3] = {r, t, 0, 1, black};
    VertexBuffer->Unlock();
    // Noted only after a successful write, so a failed Lock is tried again at the next Render.
    placed_ = Area;
    return true;
}

IDirect3DStateBlock9* TD3DShadowQuad::RecordStates() {
    // Until EndStateBlock the calls below are recorded, not applied to the device.
    if (FAILED(device_->BeginStateBlock()))
        return nullptr;
    device_->SetRenderState(D3DRS_ZENABLE, FALSE);
    device_->SetRenderState(D3DRS_STENCILENABLE, TRUE);
    device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device_->SetTexture(0, nullptr);
    device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    // Shows where 1 <= the stencil count.
    device_->SetRenderState(D3DRS_STENCILREF, 1);
    device_->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_LESSEQUAL);
    device_->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    IDirect3DStateBlock9* block = nullptr;
    if (FAILED(device_->EndStateBlock(&block)))
        return nullptr;
    return block;
}

void TD3DShadowQuad::Render(const TScreenRect* Area) {
    if (!VertexBuffer || !DrawStates || !SavedStates)
        return;
    const TScreenRect& area = Area ? *Area : whole_;
    if (area != placed_ && !PlaceVertices(area))
        return;
    // Capture must come before DrawStates is applied, or the quad's own values would be saved as
    // the caller's.
    SavedStates->Capture();
    DrawStates->Apply();
    device_->SetFVF(kQuadFVF);
    device_->SetStreamSource(0, VertexBuffer, 0, sizeof(TQuadVertex));
    device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    SavedStates->Apply();
}

} // namespace engine
