/*
 * Collects vertices and faces in plain arrays and copies them into one D3DX mesh. Init comes first
 * because it sets the vertex size that vertex appends rely on; faces then refer to vertices by
 * index, counted from the value that the vertex append returns. Building fills the mesh's vertex,
 * index and attribute buffers in turn, and adjacency can be worked out only from a built mesh. The
 * builder owns that mesh and releases it on a new Init, a rebuild or destruction.
 */
#include "tri_mesh.h"

#include "scene/scene_device.h"

#include <cstring>

namespace scene {

using namespace d3d;

namespace {

// Capacities grow in steps of 100 elements.
template <class T> void Reserve(std::vector<T>& V, size_t Needed) {
    // 250 needed elements reserve 300; for the vertex array an element is one byte.
    if (V.capacity() < Needed)
        V.reserve((Needed + 99) / 100 * 100);
}

} // namespace

TTriMesh::~TTriMesh() {
    ReleaseRef(Mesh);
}

void TTriMesh::Init(DWORD Format, int32_t Size) {
    ReleaseRef(Mesh);
    VertexFormat = Format;
    VertexSize = D3DXGetFVFVertexSize(Format);
    IndexSize = Size == 4 ? 4 : 2;
    NumVertices = NumFaces = 0;
    Vertices.clear();
    Indices.clear();
    Attributes.clear();
    Adjacency.clear();
}

uint32_t TTriMesh::AddVertices(uint32_t Count, const void* Data) {
    const uint32_t first = NumVertices;
    Reserve(Vertices, size_t(NumVertices + Count) * VertexSize);
    const auto* bytes = static_cast<const uint8_t*>(Data);
    Vertices.insert(Vertices.end(), bytes, bytes + size_t(Count) * VertexSize);
    NumVertices += Count;
    return first;
}

// Indices are stored as given, so the caller adds the first index of its own vertex block.
uint32_t TTriMesh::AddFaces(uint32_t Count, const uint32_t* FaceIndices, DWORD AttributeId) {
    const uint32_t first = NumFaces;
    Reserve(Indices, size_t(NumFaces + Count) * 3);
    Reserve(Attributes, size_t(NumFaces + Count));
    Indices.insert(Indices.end(), FaceIndices, FaceIndices + size_t(Count) * 3);
    Attributes.insert(Attributes.end(), Count, AttributeId);
    NumFaces += Count;
    return first;
}

bool TTriMesh::BuildMesh(DWORD Options, bool FreeBuilder) {
    // The old mesh goes before the checks, so after a failed call GetMesh returns null.
    ReleaseRef(Mesh);
    if (NumFaces == 0 || NumVertices == 0)
        return false;
    const bool wide = IndexSize == 4 || NumVertices > 0xFFFF;
    if (FAILED(D3DXCreateMeshFVF(NumFaces, NumVertices, Options | (wide ? D3DXMESH_32BIT : 0), VertexFormat,
                                 Device(), &Mesh)))
        return false;
    void* vertices = nullptr;
    void* indices = nullptr;
    DWORD* attributes = nullptr;
    bool ok = SUCCEEDED(Mesh->LockVertexBuffer(0, &vertices));
    if (ok) {
        std::memcpy(vertices, Vertices.data(), Vertices.size());
        Mesh->UnlockVertexBuffer();
    }
    ok = ok && SUCCEEDED(Mesh->LockIndexBuffer(0, &indices));
    if (ok) {
        if (wide) {
            std::memcpy(indices, Indices.data(), Indices.size() * sizeof(uint32_t));
        } else {
            // At most 65535 vertices get here, so the highest valid index, 65534, fits in 16 bits.
            auto* narrow = static_cast<uint16_t*>(indices);
            for (size_t i = 0; i < Indices.size(); ++i)
                narrow[i] = uint16_t(Indices[i]);
        }
        Mesh->UnlockIndexBuffer();
    }
    ok = ok && SUCCEEDED(Mesh->LockAttributeBuffer(0, &attributes));
    if (ok) {
        std::memcpy(attributes, Attributes.data(), Attributes.size() * sizeof(DWORD));
        Mesh->UnlockAttributeBuffer();
    }
    if (!ok) {
        ReleaseRef(Mesh);
        return false;
    }
    // Only a finished mesh empties the arrays; after a failure they are still there for another
    // try.
    if (FreeBuilder) {
        Vertices = {};
        Indices = {};
        Attributes = {};
        NumVertices = NumFaces = 0;
    }
    return true;
}

bool TTriMesh::GenerateAdjacency(float Epsilon) {
    if (!Mesh)
        return false;
    // Sized from the mesh, since NumFaces is 0 once the builder has been emptied.
    Adjacency.assign(size_t(Mesh->GetNumFaces()) * 3, 0);
    return SUCCEEDED(Mesh->GenerateAdjacency(Epsilon, Adjacency.data()));
}

} // namespace scene
