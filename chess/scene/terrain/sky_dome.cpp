/*
 * Builds the sky as a hemisphere and draws it as a backdrop. The constructor generates the
 * vertices, uploads them and keeps their texture coordinates beside them; later changes of tint or
 * tiling lock the buffer and rewrite it in place, so the kept coordinates must stay in the same
 * order as the vertices. Render cancels the camera's movement and switches depth off, then leaves
 * depth testing on and culling counter-clockwise for whatever is drawn next.
 */
#include "sky_dome.h"

#include "os/log.h"
#include "scene/scene_device.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace scene {
namespace {

using namespace d3d;

constexpr float kRadius = 750.0f;
constexpr int kStep = 10;        // degrees, around and down from the pole
// TSkyVertex must keep the order this format implies: position, colour, then one pair of texture
// coordinates.
constexpr DWORD kSkyFVF = 0x142; // XYZ | DIFFUSE | TEX1
constexpr float kPi = std::numbers::pi_v<float>;

TSkyVertex DomeVertex(int Phi, int Theta, D3DCOLOR Colour) {
    const float p = float(Phi) * kPi / 180, t = float(Theta) * kPi / 180;
    const D3DXVECTOR3 position(kRadius * std::sin(p) * std::cos(t), kRadius * std::sin(p) * std::sin(t),
                               kRadius * std::cos(p));
    const D3DXVECTOR3 n = position / kRadius;
    // U falls as Theta grows: 0.75 at 0 degrees, 0.5 at 90, 0.25 at 180. V is 1 at the pole and
    // 0.5 at the rim.
    return {position, Colour, std::atan2(n.x, n.y) / (2 * kPi) + 0.5f, std::asin(n.z) / kPi + 0.5f};
}

// Shifts one of two coordinates by a whole texture where they lie more than Threshold apart.
void JoinPair(float& A, float& B, float Threshold) {
    if (A - B > Threshold)
        B += 1;
    if (B - A > Threshold)
        A += 1;
}

void JoinTriangle(float& A, float& B, float& C, float Threshold) {
    JoinPair(A, B, Threshold);
    JoinPair(A, C, Threshold);
    JoinPair(B, C, Threshold);
}

} // namespace

std::vector<TSkyVertex> TD3DSkyDome::BuildVertices(D3DCOLOR Colour) {
    std::vector<TSkyVertex> vertices;
    vertices.reserve(size_t(360 / kStep * 90 / kStep * 4));
    // Each 10 degree patch adds four vertices, and its last two coincide with the first two of the
    // next patch. The triangles that link patches therefore have no area, and since four is even,
    // every patch keeps the same winding.
    for (int phi = 0; phi <= 90 - kStep; phi += kStep)
        for (int theta = 0; theta <= 360 - kStep; theta += kStep)
            for (const auto& [dp, dt] : {std::pair{0, 0}, {kStep, 0}, {0, kStep}, {kStep, kStep}})
                vertices.push_back(DomeVertex(phi + dp, theta + dt, Colour));
    // Each step looks at one triangle of the strip. Around Theta 270 U jumps between 0 and 1: a
    // triangle holding 0.028 and 0.972 would squeeze nearly the whole picture into one patch, so
    // the smaller value becomes 1.028.
    for (size_t j = 0; j + 2 < vertices.size(); ++j) {
        TSkyVertex &a = vertices[j], &b = vertices[j + 1], &c = vertices[j + 2];
        JoinTriangle(a.Tu, b.Tu, c.Tu, 0.9f);
        JoinTriangle(a.Tv, b.Tv, c.Tv, 0.8f);
    }
    return vertices;
}

TD3DSkyDome::TD3DSkyDome(const std::string& TextureName) : engine::TD3DSkyDome(0, engine::KIND_SKYDOME) {
    SetPosition(D3DXVECTOR3(0, -10, 0));
    SetScale(D3DXVECTOR3(0.1f, 0.1f, 0.1f));
    SetRotation(D3DXVECTOR3(-kPi / 2, 0, 0));
    const std::vector<TSkyVertex> vertices = BuildVertices(Color);
    VertexCount = int32_t(vertices.size());
    for (const TSkyVertex& v : vertices)
        BaseTexCoords.emplace_back(v.Tu, v.Tv);
    IDirect3DDevice9* device = Device();
    const UINT bytes = UINT(vertices.size() * sizeof(TSkyVertex));
    void* data = nullptr;
    // The managed pool keeps its contents across a device reset, so the vertices need no second
    // upload.
    if (device &&
        SUCCEEDED(device->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_MANAGED, &VertexBuffer, nullptr)) &&
        SUCCEEDED(VertexBuffer->Lock(0, bytes, &data, 0))) {
        std::memcpy(data, vertices.data(), bytes);
        VertexBuffer->Unlock();
    } else {
        os::Log("Sky dome: the vertex buffer could not be made");
    }
    if (engine::Engine)
        SkyTexture = engine::Engine->GetTexture(TextureName, false, vcl::TColor(0xFFFFFFFF));
    if (SkyTexture < 0)
        os::Log("Sky dome: no picture \"" + TextureName + "\"; the sky is drawn untextured");
}

TD3DSkyDome::~TD3DSkyDome() {
    if (VertexBuffer)
        VertexBuffer->Release();
}

template <class Edit> void TD3DSkyDome::EditVertices(Edit&& Change) {
    // A lock of size 0 covers the whole buffer.
    void* data = nullptr;
    if (!VertexBuffer || FAILED(VertexBuffer->Lock(0, 0, &data, 0)))
        return;
    auto* vertices = static_cast<TSkyVertex*>(data);
    for (int32_t k = 0; k < VertexCount; ++k)
        Change(vertices[k], size_t(k));
    VertexBuffer->Unlock();
}

void TD3DSkyDome::SetTextureScale(float ScaleU, float ScaleV) {
    EditVertices([&](TSkyVertex& v, size_t k) {
        v.Tu = BaseTexCoords[k].x * ScaleU;
        v.Tv = BaseTexCoords[k].y * ScaleV;
    });
}

void TD3DSkyDome::SetColor(D3DCOLOR Colour) {
    EditVertices([&](TSkyVertex& v, size_t) { v.Color = Colour; });
}

void TD3DSkyDome::SetSpinSpeed(float Speed) {
    StartSpin(D3DXVECTOR3(0, Speed, 0), D3DXVECTOR3(0, 0, 0));
}

int32_t TD3DSkyDome::Render() {
    IDirect3DDevice9* device = Device();
    if (!device || !VertexBuffer)
        return -1;
    DWORD lighting = TRUE;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    // The vertices carry no normals; with lighting off their diffuse colour is used directly.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    D3DXMATRIX view, rotationOnly;
    device->GetTransform(D3DTS_VIEW, &view);
    rotationOnly = view;
    // The fourth row holds the view's translation. Without it the camera turns inside the dome but
    // can never approach its wall.
    rotationOnly._41 = rotationOnly._42 = rotationOnly._43 = 0;
    device->SetTransform(D3DTS_VIEW, &rotationOnly);

    // The camera sees the dome from inside, so the opposite winding from the one set at the end is
    // culled.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    // U passes 1 at the seam, and a texture scale can take both coordinates further; clamping
    // would smear the picture's edge there.
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (SkyTexture >= 0)
        engine::Engine->ApplyTexture(0, SkyTexture);
    else
        device->SetTexture(0, nullptr);
    device->SetTransform(D3DTS_WORLD, &WorldMatrix);
    device->SetFVF(kSkyFVF);
    device->SetStreamSource(0, VertexBuffer, 0, sizeof(TSkyVertex));
    device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, UINT(VertexCount - 2));

    device->SetTransform(D3DTS_VIEW, &view);
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    device->SetRenderState(D3DRS_LIGHTING, lighting);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    return VertexCount;
}

} // namespace scene
