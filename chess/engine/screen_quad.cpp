// TScreenQuad: two triangles over the whole back buffer with states of their own.
#include "d3d_screen.h"

#include "engine.h"
#include "release_ref.h"

#include <cstring>

namespace engine {

using namespace d3d;

TScreenQuad::TScreenQuad(IDirect3DDevice9* Device) : device_(Device) {
    Build();
}

TScreenQuad::~TScreenQuad() {
    Release();
}

// Can run again: the old buffer and state blocks go first, while Texture is left alone because
// only Release drops it.
void TScreenQuad::Build() {
    ReleaseRef(VertexBuffer);
    ReleaseRef(DrawStates);
    ReleaseRef(SavedStates);
    if (!device_)
        return;
    if (FAILED(device_->CreateVertexBuffer(4 * sizeof(TScreenVertex), D3DUSAGE_WRITEONLY, FVF_ScreenVertex,
                                           D3DPOOL_MANAGED, &VertexBuffer, nullptr)))
        return;
    // If the back buffer cannot be had, both stay 0 and the four corners meet at (-0.5, -0.5), so
    // the quad covers nothing.
    float w = 0, h = 0;
    IDirect3DSurface9* backBuffer = nullptr;
    if (SUCCEEDED(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) {
        D3DSURFACE_DESC desc{};
        backBuffer->GetDesc(&desc);
        w = float(desc.Width);
        h = float(desc.Height);
        // GetBackBuffer added a reference; keeping it would make a later device reset fail.
        backBuffer->Release();
    }
    // Half a pixel up and left puts every texel's centre on a pixel's centre.
    const D3DCOLOR colour = D3DCOLOR(Alpha) << 24;
    // Strip order: top left, top right, bottom left, bottom right. At a width of 800, x runs from
    // -0.5 to 799.5.
    const TScreenVertex corners[4] = {{-0.5f, -0.5f, 0, 1, colour, 0, 0},
                                      {w - 0.5f, -0.5f, 0, 1, colour, 1, 0},
                                      {-0.5f, h - 0.5f, 0, 1, colour, 0, 1},
                                      {w - 0.5f, h - 0.5f, 0, 1, colour, 1, 1}};
    void* bytes = nullptr;
    if (SUCCEEDED(VertexBuffer->Lock(0, 0, &bytes, 0))) {
        std::memcpy(bytes, corners, sizeof corners);
        VertexBuffer->Unlock();
    }
    RecordStates();
}

void TScreenQuad::RecordStates() {
    // Calls between BeginStateBlock and EndStateBlock are recorded, not applied. Both blocks list
    // the same states: DrawStates keeps these values, while SavedStates needs only the list, as
    // Capture overwrites its values. A state added for drawing belongs inside this loop, or Render
    // will not restore it.
    for (IDirect3DStateBlock9** block : {&SavedStates, &DrawStates}) {
        device_->BeginStateBlock();
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device_->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device_->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
        device_->EndStateBlock(block);
    }
}

void TScreenQuad::Render() {
    if (!VertexBuffer || !DrawStates || !SavedStates)
        return;
    // Capture has to precede Apply, or the quad's own states would be saved as the caller's.
    // Vertex format, texture and stream source are outside the blocks and stay set afterwards.
    SavedStates->Capture();
    DrawStates->Apply();
    device_->SetFVF(FVF_ScreenVertex);
    // An index of 0 or more wins over Texture, and an empty slot unbinds stage 0. With neither,
    // the stage keeps what was bound before.
    if (TextureIndex >= 0) {
        const TTexture* texture = Engine ? Engine->Textures[TextureIndex] : nullptr;
        device_->SetTexture(0, texture ? texture->Texture : nullptr);
    } else if (Texture) {
        device_->SetTexture(0, Texture);
    }
    device_->SetStreamSource(0, VertexBuffer, 0, sizeof(TScreenVertex));
    device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    SavedStates->Apply();
}

void TScreenQuad::Release() {
    ReleaseRef(VertexBuffer);
    ReleaseRef(DrawStates);
    ReleaseRef(SavedStates);
    ReleaseRef(Texture);
}

} // namespace engine
