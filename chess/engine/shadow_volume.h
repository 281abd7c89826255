// A stencil shadow volume: the quads that run from an object's silhouette, as its light sees
// it, a long way away from the light. Built in the object's own coordinates; the engine's
// shadow pass draws it into the stencil buffer only (z-pass counting, so the volume is open:
// no front or back cap).
#pragma once

#include "global_types.h"

#include "d3d/d3dx_mesh.h"

#include <cstdint>

namespace engine {

class TD3DShadowVolume {
public:
    // Distance of the far end of every quad from the light.
    static constexpr float ExtrusionLength = 1000000.0f;
    // A light that moved less than this (object coordinates) keeps the volume.
    static constexpr float RebuildDistance = 0.01f;

    // Meshes are made on Device; World is the identity, no mesh yet.
    explicit TD3DShadowVolume(d3d::IDirect3DDevice9* Device);
    ~TD3DShadowVolume();
    TD3DShadowVolume(const TD3DShadowVolume&) = delete;
    TD3DShadowVolume& operator=(const TD3DShadowVolume&) = delete;

    // World := M, InverseWorld := its inverse.
    void SetWorld(const D3DXMATRIX& M);
    // Rebuilds the volume from FaceCount triangles (three 16-bit indices each) of vertices
    // Stride bytes apart, each starting with its position, and the light in object
    // coordinates. The faces turned towards the light or seen edge-on count as lit; their
    // edges that only one lit face owns are extruded. False when the volume is kept (the
    // light moved less than RebuildDistance since the last build and no Force; a volume
    // never built is always built) or when the edge list cannot be had (the volume is then
    // empty). A mesh that cannot be made leaves the volume empty and answers true. A
    // silhouette of more vertices than 16-bit indices reach gets 32-bit indices.
    bool Build(const void* Vertices, const uint16_t* Indices, uint32_t Stride, uint32_t FaceCount,
               const D3DXVECTOR3& LightPosition, bool Force);
    // Draws the volume with World and the device's current stencil and blend states. Its
    // vertex count (VertexCount without a mesh); 0 and nothing drawn when not Visible or
    // without a device.
    int32_t Render();

    int32_t VertexCount = 0; // written by the last build, before welding
    int32_t IndexCount = 0;
    D3DXMATRIX World, InverseWorld;
    D3DXVECTOR3 LastLight{0, 0, 0};
    d3d::ID3DXMesh* Mesh = nullptr; // owned reference; positions only
    bool Visible = false;

private:
    // The mesh of the extruded edges (pairs of vertex indices in a lit face's winding).
    void MakeMesh(const void* Vertices, uint32_t Stride, const std::vector<uint32_t>& Edges,
                  const D3DXVECTOR3& LightPosition);
    void ReleaseMesh();

    d3d::IDirect3DDevice9* device_;
    bool built_ = false;
};

// The silhouette edges of the lit faces (see Build), as pairs of vertex indices in the
// winding of the face that owns them; each edge owned by an odd number of lit faces stays.
std::vector<uint32_t> SilhouetteEdges(const void* Vertices, const uint16_t* Indices, uint32_t Stride,
                                      uint32_t FaceCount, const D3DXVECTOR3& LightPosition);

} // namespace engine
