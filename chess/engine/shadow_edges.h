// The edges of a triangle mesh for shadow volumes, found once when the mesh is made: which
// faces own each edge, in which winding. The silhouette for a light is then one pass over the
// faces (lit or not) and one over the edges, with no search, however often the light or the
// pose changes.
#pragma once

#include "global_types.h"

#include <cstdint>
#include <vector>

namespace d3d {
class ID3DXMesh;
}

namespace engine {

class TShadowEdges {
public:
    TShadowEdges() = default;
    // FaceCount triangles of three vertex indices each. Weld, when not empty, maps each
    // vertex index to the index that stands for every vertex at its place (a vertex split
    // for its texture coordinates or normals): two faces meet at an edge when the welded
    // ends meet. Indices the map does not reach stay as they are.
    TShadowEdges(const uint16_t* Indices, uint32_t FaceCount, const std::vector<uint32_t>& Weld = {});

    // The edges of the lit faces that other lit faces do not cancel by running them the other
    // way, as pairs of vertex indices in the winding of a lit face left over: an edge left
    // over twice the same way comes twice, so that the volume counts as if every lit face
    // cast alone. A face turned towards Light (object
    // coordinates) or seen edge-on is lit; positions are read from Vertices, each starting a
    // vertex Stride bytes long. Vertices must hold VertexLimit() vertices.
    // LitFaces, when given, receives the three vertex indices of every lit face.
    std::vector<uint32_t> Silhouette(const void* Vertices, uint32_t Stride, const D3DXVECTOR3& Light,
                                     std::vector<uint32_t>* LitFaces = nullptr) const;

    uint32_t FaceCount() const { return uint32_t(corners_.size() / 3); }
    // Three vertex indices per face, as given.
    const std::vector<uint32_t>& Faces() const { return corners_; }
    // One more than the highest vertex index the faces use; 0 without faces.
    uint32_t VertexLimit() const { return vertexLimit_; }
    bool Empty() const { return corners_.empty(); }
    // Changes with every new edge list and with PositionsChanged: a volume built from an
    // older version is built again.
    uint64_t Version() const { return version_; }
    // The owner moved the vertices (a new scale): the topology stays, the volumes go stale.
    void PositionsChanged();

private:
    std::vector<uint32_t> corners_;   // three vertex indices per face, as given
    std::vector<uint32_t> edgeStart_; // per edge, its first entry in owners_; one more at the end
    std::vector<uint32_t> owners_;    // face * 3 + side, ascending by face within an edge
    std::vector<uint8_t> reversed_;   // per owner: it runs the edge from the higher welded end
    uint32_t vertexLimit_ = 0;
    uint64_t version_ = 0;
};

// The position that starts vertex Index of Vertices, Stride bytes each.
D3DXVECTOR3 PositionAt(const void* Vertices, uint32_t Stride, uint32_t Index);

// The edges of a mesh's faces (its index buffer locked read-only for it); empty for a mesh
// with 32-bit indices or one that cannot be locked.
TShadowEdges ShadowEdgesOfMesh(d3d::ID3DXMesh* Mesh, const std::vector<uint32_t>& Weld = {});

} // namespace engine
