// A growable triangle-mesh builder: vertices, faces with attribute ids, then one mesh.
#pragma once

#include "d3d/d3dx_mesh.h"

#include <cstdint>
#include <vector>

namespace scene {

class TTriMesh {
public:
    TTriMesh() = default;
    ~TTriMesh();
    TTriMesh(const TTriMesh&) = delete;
    TTriMesh& operator=(const TTriMesh&) = delete;

    // Vertex size from the format; IndexSize 2 or 4 bytes. Empties the builder and drops a
    // built mesh.
    void Init(d3d::DWORD VertexFormat, int32_t IndexSize);
    // Appends Count vertices of the format's size; the index of the first.
    uint32_t AddVertices(uint32_t Count, const void* Data);
    // Appends Count faces (three indices each), all with AttributeId; the index of the first.
    uint32_t AddFaces(uint32_t Count, const uint32_t* Indices, d3d::DWORD AttributeId);
    // The mesh on the engine's device; 32-bit indices for IndexSize 4 or beyond 65535
    // vertices. With FreeBuilder the builder's arrays are emptied. False without faces or
    // when the mesh cannot be made.
    bool BuildMesh(d3d::DWORD Options, bool FreeBuilder);
    // Three neighbours per face of the built mesh; false without one.
    bool GenerateAdjacency(float Epsilon);

    d3d::ID3DXMesh* GetMesh() const { return Mesh; }
    const std::vector<d3d::DWORD>& GetAdjacency() const { return Adjacency; }
    const std::vector<uint8_t>& GetVertexData() const { return Vertices; }
    const std::vector<uint32_t>& GetIndexData() const { return Indices; }
    uint32_t VertexCount() const { return NumVertices; }
    uint32_t FaceCount() const { return NumFaces; }

private:
    d3d::ID3DXMesh* Mesh = nullptr;
    d3d::DWORD VertexFormat = 0;
    uint32_t VertexSize = 0;
    int32_t IndexSize = 2;
    uint32_t NumVertices = 0, NumFaces = 0;
    std::vector<uint8_t> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<d3d::DWORD> Attributes;
    std::vector<d3d::DWORD> Adjacency;
};

} // namespace scene
