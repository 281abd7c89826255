// A stencil shadow volume: the quads that run from an object's silhouette, as its light sees
// it, a long way away from the light. Built in the object's own coordinates; the engine's
// shadow pass draws it into the stencil buffer only (z-pass counting, so the volume is open:
// no front or back cap).
#pragma once

#include "global_types.h"
#include "shadow_edges.h"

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
    // Rebuilds the volume from the silhouette of Edges over Vertices (see
    // TShadowEdges::Silhouette) and the light in object coordinates; the silhouette's edges
    // are extruded away from the light. False when the volume is kept (the light moved less
    // than RebuildDistance since the last build and no Force; a volume never built is always
    // built, and so is one from another version of the edges) or when the edge list cannot
    // be had (the volume is then empty). A mesh that
    // cannot be made leaves the volume empty and answers true. A silhouette of more vertices
    // than 16-bit indices reach gets 32-bit indices.
    bool Build(const void* Vertices, uint32_t Stride, const TShadowEdges& Edges,
               const D3DXVECTOR3& LightPosition, bool Force);
    // The same from FaceCount triangles (three 16-bit indices each) whose edges are found
    // anew, vertex indices meeting only where they are equal.
    bool Build(const void* Vertices, const uint16_t* Indices, uint32_t Stride, uint32_t FaceCount,
               const D3DXVECTOR3& LightPosition, bool Force);
    // Draws the volume with World and the device's current stencil and blend states (without
    // the far cap where Cover hides it). Its
    // vertex count (VertexCount without a mesh, nothing drawn); 0 and nothing drawn when not
    // Visible or without a device.
    int32_t Render();

    // The plane (object coordinates) below everything the shadow can fall on; all zero for
    // none. With one, the volume ends there and is closed at its far points (by a fan over the
    // silhouette where they all lie on the floor, else by the lit faces), which spares the
    // screen the volume's run to the far distance. A changed floor rebuilds.
    D3DXPLANE Floor{0, 0, 0, 0};
    // A box (world coordinates) whose top hides whatever lies under it within its x and z
    // extent, seen from Eye (world coordinates) above it; Min above Max for none. Render
    // leaves out the fan that closes a volume on the floor where every line of sight to it
    // crosses that top within the box: the depth test would throw all its pixels away. Both
    // are read at each Render and never rebuild the volume.
    TBoundBox Cover{{1, 1, 1}, {0, 0, 0}};
    D3DXVECTOR3 Eye{0, 0, 0};
    // The plane (object coordinates) just above the caster's base, its positive side up; all
    // zero for none. With one and a light above it and above every corner of the caster, the
    // volume is the outline of the caster's shadow on this plane (ShadowOutlineOnPlane),
    // closed by a fan there and one at its far points: it darkens only what lies below the
    // plane (not the caster itself nor what stands beside it), covering the screen once where
    // the silhouette's volume takes a layer for every fold. A changed base rebuilds.
    D3DXPLANE Base{0, 0, 0, 0};

    int32_t VertexCount = 0; // written by the last build: four per extruded edge
    int32_t IndexCount = 0;
    // Around the mesh's vertices (object coordinates); written by the last build that made a mesh.
    TBoundBox Bounds{};
    D3DXMATRIX World, InverseWorld;
    D3DXVECTOR3 LastLight{0, 0, 0};
    d3d::ID3DXMesh* Mesh = nullptr; // owned reference; positions only
    bool Visible = false;

private:
    // Whether the light moved far enough (or Force) for a new build; notes the light.
    bool TakesBuild(const D3DXVECTOR3& LightPosition, bool Force);
    // The mesh of the extruded edges (pairs of vertex indices in a lit face's winding): each
    // corner and its far point once, shared by the quads that meet there. Closed at the far
    // end by CapFaces (lit faces) or, with FanCap, by a fan from the far points' centre over
    // the edges, which closes a flat far end alike; with NearFan (edges of an outline on a
    // plane, FanCap too) a closed prism: a fan from the corners' centre at the near end, and
    // both fans run each edge the other way round from its side.
    void MakeMesh(const void* Vertices, uint32_t Stride, const std::vector<uint32_t>& Edges,
                  const std::vector<uint32_t>& CapFaces, bool FanCap, bool NearFan,
                  const D3DXVECTOR3& LightPosition);
    // The silhouette of Edges and, with a floor, the cap (a fan when every far point of the
    // silhouette lies on the floor, else the lit faces); then the mesh.
    void Extrude(const void* Vertices, uint32_t Stride, const TShadowEdges& Edges,
                 const D3DXVECTOR3& LightPosition);
    // The far point of P: ExtrusionLength from the light, or where it meets the floor first
    // (OnFloor, when given, tells which).
    D3DXVECTOR3 FarPoint(const D3DXVECTOR3& P, const D3DXVECTOR3& LightPosition,
                         bool* OnFloor = nullptr) const;
    bool HasFloor() const { return Floor.a != 0 || Floor.b != 0 || Floor.c != 0; }
    bool HasBase() const { return Base.a != 0 || Base.b != 0 || Base.c != 0; }
    // Whether Cover hides the fan from Eye (see Cover).
    bool FanHidden() const;
    void ReleaseMesh();

    d3d::IDirect3DDevice9* device_;
    bool built_ = false;
    D3DXPLANE builtFloor_{0, 0, 0, 0};
    D3DXPLANE builtBase_{0, 0, 0, 0};
    uint64_t edgesVersion_ = 0; // of the edges of the last build; 0 for edges found anew
    // Around the fan's far points (world coordinates, as World stood at the build); Min above
    // Max when the last build closed the volume otherwise or not at all.
    TBoundBox fanBox_{{1, 1, 1}, {0, 0, 0}};
    uint32_t farCapStart_ = 0; // the faces before the far cap's
};

// The silhouette edges of the lit faces (TShadowEdges::Silhouette over edges found anew).
std::vector<uint32_t> SilhouetteEdges(const void* Vertices, const uint16_t* Indices, uint32_t Stride,
                                      uint32_t FaceCount, const D3DXVECTOR3& LightPosition);

} // namespace engine
