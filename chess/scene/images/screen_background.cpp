/*
 * Lays out and draws a viewport-sized quad and a list of star points, both as screen-space
 * vertices. OnResetDevice computes the quad and, when asked, copies quad and stars into vertex
 * buffers; Render draws from a buffer where there is one and from the vectors in memory otherwise.
 * A null buffer pointer is thus a normal state and not an error. CreateScreenBackground runs
 * construction, layout and hand-over to the engine in that order.
 */
#include "screen_background.h"

#include "scene/scene_device.h"

#include "os/log.h"

#include <cstring>

namespace scene {

using namespace d3d;

namespace {

constexpr UINT kStride = sizeof(engine::TScreenVertex);

} // namespace

// Only stores its arguments: the quad's corners stay zero until OnResetDevice has run.
TScreenBackground::TScreenBackground(int32_t TextureIndex, D3DCOLOR Color, bool Tile, bool UseVertexBuffers,
                                     std::vector<engine::TScreenVertex> Stars)
    : Stars(std::move(Stars)), TextureIndex(TextureIndex), Color(Color), Tile(Tile),
      UseVertexBuffers(UseVertexBuffers) {}

TScreenBackground::~TScreenBackground() {
    OnLostDevice();
}

// Stars keeps its vertices in memory, so OnResetDevice can fill a new buffer from them.
void TScreenBackground::OnLostDevice() {
    ReleaseRef(QuadBuffer);
    ReleaseRef(StarBuffer);
}

void TScreenBackground::FillQuad() {
    D3DVIEWPORT9 viewport{};
    engine::Engine->GetViewport(viewport);
    const float width = float(viewport.Width), height = float(viewport.Height);
    float u = 1, v = 1;
    const engine::TTexture* picture = engine::Engine->Textures[TextureIndex];
    // Tiling repeats the picture at its own size: a 1024 x 768 viewport and a 256 x 256 picture
    // give u = 4 and v = 3. The size checks keep the divisions from meeting zero; otherwise u and
    // v stay 1 and the picture is stretched once.
    if (Tile && picture && picture->ImageInfo.Width > 0 && picture->ImageInfo.Height > 0) {
        u = width / float(picture->ImageInfo.Width);
        v = height / float(picture->ImageInfo.Height);
    }
    const auto at = [&](float X, float Y, float U, float V) {
        // Direct3D 9 puts pixel centres at whole coordinates, so half a pixel is taken off to line
        // texels up with pixels.
        return engine::TScreenVertex{X - 0.5f, Y - 0.5f, 0.5f, 1, Color, U, V};
    };
    QuadVertices = {at(0, 0, 0, 0), at(width, 0, u, 0), at(0, height, 0, v), at(width, height, u, v)};
}

IDirect3DVertexBuffer9* TScreenBackground::MakeBuffer(const engine::TScreenVertex* Vertices, size_t Count,
                                                      const char* What) {
    IDirect3DDevice9* device = Device();
    IDirect3DVertexBuffer9* buffer = nullptr;
    void* data = nullptr;
    // The tests run in order, so buffer is valid by the time it is locked. When only the lock
    // fails the buffer already exists, hence the release below.
    if (!device ||
        FAILED(device->CreateVertexBuffer(UINT(Count * kStride), 0, engine::FVF_ScreenVertex, D3DPOOL_MANAGED,
                                          &buffer)) ||
        FAILED(buffer->Lock(0, 0, &data, 0))) {
        ReleaseRef(buffer);
        os::Log(std::string("Create Vertexbuffer for ") + What + " failed; drawn from memory");
        return nullptr;
    }
    std::memcpy(data, Vertices, Count * kStride);
    buffer->Unlock();
    return buffer;
}

void TScreenBackground::OnResetDevice() {
    if (!engine::Engine)
        return;
    FillQuad();
    // Old buffers go first, or a second reset would overwrite their pointers and leak them.
    OnLostDevice();
    if (!UseVertexBuffers)
        return;
    QuadBuffer = MakeBuffer(QuadVertices.data(), QuadVertices.size(), "Background");
    if (!Stars.empty())
        StarBuffer = MakeBuffer(Stars.data(), Stars.size(), "Background Stars");
}

void TScreenBackground::Render() {
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    DWORD lighting = 0;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    D3DXMATRIX view, identity;
    device->GetTransform(D3DTS_VIEW, &view);
    D3DXMatrixIdentity(&identity);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    // With ZENABLE off, depth is neither tested nor written, so later geometry is not hidden by
    // the background.
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetTransform(D3DTS_WORLD, &identity);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    const engine::TTexture* picture = engine::Engine->Textures[TextureIndex];
    device->SetTexture(0, picture ? picture->Texture : nullptr);
    device->SetFVF(engine::FVF_ScreenVertex);
    // Tiled coordinates run past 1, which repeats the picture only under WRAP.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    if (QuadBuffer) {
        device->SetStreamSource(0, QuadBuffer, 0, kStride);
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    } else {
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, QuadVertices.data(), kStride);
    }
    // Without a texture the stars show their vertex colours alone.
    device->SetTexture(0, nullptr);
    if (StarBuffer) {
        device->SetStreamSource(0, StarBuffer, 0, kStride);
        device->DrawPrimitive(D3DPT_POINTLIST, 0, UINT(Stars.size()));
    } else if (!Stars.empty()) {
        device->DrawPrimitiveUP(D3DPT_POINTLIST, UINT(Stars.size()), Stars.data(), kStride);
    }
    device->SetRenderState(D3DRS_LIGHTING, lighting);
    // Depth and culling return to fixed values, not to what the caller had set; the world
    // transform stays at identity.
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

bool CreateScreenBackground(int32_t TextureIndex, D3DCOLOR Color, bool Tile, bool UseVertexBuffers,
                            std::vector<engine::TScreenVertex> Stars) {
    if (!engine::Engine)
        return false;
    auto background =
        std::make_unique<TScreenBackground>(TextureIndex, Color, Tile, UseVertexBuffers, std::move(Stars));
    // Must come before the hand-over, so that the engine's slot receives a background that can be
    // drawn at once.
    background->OnResetDevice();
    engine::Engine->ScreenBackground = std::move(background);
    return true;
}

} // namespace scene
