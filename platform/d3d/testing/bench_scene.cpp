/*
 * Builds the scene that benchmarks draw and measures its cost. A TBenchDevice comes first, since
 * the mesh, texture, lights and camera are all set up through its device. Meshes and textures own
 * Direct3D objects that must be released before the device goes. FinishFrame closes a frame, and
 * the difference between two ProcessCpuSeconds readings gives the CPU time spent between them.
 */
#include "bench_scene.h"

#include <cmath>
#include <cstring>
#include <vector>

#include <sys/resource.h>

namespace d3d {

TBenchDevice::TBenchDevice() {
    D3DPRESENT_PARAMETERS parameters;
    // direct3D_ is set even when no device can be made, which is why the destructor releases it
    // without a test.
    device_ = CreateHeadlessDevice(kBenchWidth, kBenchHeight, direct3D_, parameters, error_);
}

TBenchDevice::~TBenchDevice() {
    // The device goes before the adapter that made it.
    if (device_)
        device_->Release();
    direct3D_->Release();
}

// Each ring has one vertex more than slices, because the seam needs both u = 0 and u = 1 at the
// same place. 16 slices and 8 stacks give 17 x 9 = 153 vertices, 256 faces and 768 indices.
// Indices are 16 bits wide, so the vertices may not exceed 65536.
TBenchMesh::TBenchMesh(IDirect3DDevice9* device, UINT slices, UINT stacks)
    : vertexCount_((slices + 1) * (stacks + 1)), faces_(2 * slices * stacks) {
    std::vector<TLitVertex> vertices;
    vertices.reserve(vertexCount_);
    for (UINT ring = 0; ring <= stacks; ++ring) {
        const float height = float(ring) / float(stacks);
        // A pawn-like outline: a wide foot, a waist and a head closing at the top.
        const float radius =
            0.35f * (1.0f - 0.55f * height) + 0.12f * std::sin(height * 3.0f * D3DX_PI) * (1.0f - height);
        for (UINT slice = 0; slice <= slices; ++slice) {
            const float angle = 2.0f * D3DX_PI * float(slice) / float(slices);
            // The normal points outwards with a fixed upward tilt; it does not follow the slope of
            // the outline.
            D3DXVECTOR3 normal(std::cos(angle), 0.3f, std::sin(angle));
            D3DXVec3Normalize(&normal, &normal);
            vertices.push_back({radius * std::cos(angle), height, radius * std::sin(angle), normal.x,
                                normal.y, normal.z, float(slice) / float(slices), 1.0f - height});
        }
    }
    std::vector<uint16_t> indices;
    indices.reserve(size_t(faces_) * 3);
    for (UINT ring = 0; ring < stacks; ++ring)
        for (UINT slice = 0; slice < slices; ++slice) {
            // Rings lie one after another in the vertex buffer. With 16 slices, vertex 2 of ring 1
            // has index 1 x 17 + 2 = 19.
            const auto at = [slices](UINT r, UINT s) { return uint16_t(r * (slices + 1) + s); };
            const uint16_t bottomLeft = at(ring, slice), bottomRight = at(ring, slice + 1);
            const uint16_t topLeft = at(ring + 1, slice), topRight = at(ring + 1, slice + 1);
            indices.insert(indices.end(), {bottomLeft, topLeft, topRight, bottomLeft, topRight, bottomRight});
        }
    const UINT vertexBytes = UINT(vertices.size() * sizeof(TLitVertex));
    const UINT indexBytes = UINT(indices.size() * sizeof(uint16_t));
    device->CreateVertexBuffer(vertexBytes, D3DUSAGE_WRITEONLY, kLitFVF, D3DPOOL_MANAGED, &vertices_);
    device->CreateIndexBuffer(indexBytes, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices_);
    void* bytes = nullptr;
    // Offset and size 0 lock the whole buffer.
    vertices_->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, vertices.data(), vertexBytes);
    vertices_->Unlock();
    indices_->Lock(0, 0, &bytes, 0);
    std::memcpy(bytes, indices.data(), indexBytes);
    indices_->Unlock();
    // Moved only after the copies into the buffers, which still read from these vectors.
    cpuVertices_ = std::move(vertices);
    cpuIndices_ = std::move(indices);
}

TBenchMesh::~TBenchMesh() {
    indices_->Release();
    vertices_->Release();
}

void TBenchMesh::Draw(IDirect3DDevice9* device) const {
    device->SetFVF(kLitFVF);
    device->SetStreamSource(0, vertices_, 0, sizeof(TLitVertex));
    device->SetIndices(indices_);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertexCount_, 0, faces_);
}

// The caller owns the one reference returned.
IDirect3DTexture9* CreateCheckerTexture(IDirect3DDevice9* device, UINT size, D3DCOLOR first,
                                        D3DCOLOR second) {
    IDirect3DTexture9* texture = nullptr;
    device->CreateTexture(size, size, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (UINT y = 0; y < size; ++y) {
        // Rows are stepped by the pitch in bytes, which may be larger than size x 4.
        auto* row =
            reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + size_t(y) * UINT(locked.Pitch));
        for (UINT x = 0; x < size; ++x)
            row[x] = ((x / 8 + y / 8) % 2) ? second : first;
    }
    texture->UnlockRect(0);
    return texture;
}

D3DMATERIAL9 BenchMaterial(float r, float g, float b, float power) {
    D3DMATERIAL9 material;
    material.Diffuse = {r, g, b, 1};
    material.Ambient = {r, g, b, 1};
    material.Specular = {1, 1, 1, 1};
    material.Power = power;
    return material;
}

void SetBenchLights(IDirect3DDevice9* device) {
    D3DLIGHT9 sun;
    sun.Type = D3DLIGHT_DIRECTIONAL;
    sun.Diffuse = {0.9f, 0.9f, 0.85f, 1};
    sun.Specular = {1, 1, 1, 1};
    sun.Direction = {0.3f, -1.0f, 0.4f};
    device->SetLight(0, &sun);
    device->LightEnable(0, TRUE);
    D3DLIGHT9 lamp;
    lamp.Type = D3DLIGHT_POINT;
    lamp.Diffuse = {0.3f, 0.3f, 0.4f, 1};
    lamp.Position = {-4, 5, -4};
    lamp.Range = 30;
    lamp.Attenuation0 = 1;
    device->SetLight(1, &lamp);
    device->LightEnable(1, TRUE);
    device->SetRenderState(D3DRS_AMBIENT, 0xFF303030);
    device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
}

// Sets both matrices on the device and also hands them back for the caller's own calculations. The
// field of view is 45 degrees vertically at an aspect of 1.25.
void SetBenchCamera(IDirect3DDevice9* device, D3DXMATRIX& view, D3DXMATRIX& projection) {
    const D3DXVECTOR3 eye(0, 7, -9), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, D3DX_PI / 4, float(kBenchWidth) / float(kBenchHeight), 0.5f, 100);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetTransform(D3DTS_PROJECTION, &projection);
}

void FinishFrame(IDirect3DDevice9* device) {
    device->Present(nullptr, nullptr, nullptr, nullptr);
    // Present alone may return while rendering is still under way; glFinish blocks until it is
    // done, so the work falls within the frame being measured.
    glFinish();
}

// Adds user and system time; 1 s and 250000 us count as 1.25.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace d3d
