// The coarse copy of a static mesh that the mirror's pass draws: the draw mesh's own vertices
// with fewer faces, subset by subset.
#include "x_mesh.h"

#include "scene/scene_device.h"

#include "engine/shadow_lod.h"

#include <vector>

namespace scene {

using namespace d3d;

namespace {

// The faces of Indices (three per face) whose attribute is Subset.
std::vector<uint16_t> SubsetFaces(const uint16_t* Indices, const DWORD* Attributes, DWORD FaceCount,
                                  DWORD Subset) {
    std::vector<uint16_t> faces;
    for (DWORD face = 0; face < FaceCount; ++face)
        if (Attributes[face] == Subset)
            faces.insert(faces.end(), Indices + 3 * face, Indices + 3 * face + 3);
    return faces;
}

// Rewrites Copy (a clone of the draw mesh, so its faces still hold the draw mesh's) with
// the coarse faces of each of Subsets subsets, one range each; the faces left over fold to
// a point under an attribute no subset draws. False when a buffer cannot be locked.
bool MakeCoarse(ID3DXMesh& Copy, DWORD Subsets) {
    const DWORD faceCount = Copy.GetNumFaces(), vertexCount = Copy.GetNumVertices();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    DWORD* attributes = nullptr;
    if (FAILED(Copy.LockVertexBuffer(D3DLOCK_READONLY, &vertices)))
        return false;
    if (FAILED(Copy.LockIndexBuffer(0, reinterpret_cast<void**>(&indices)))) {
        Copy.UnlockVertexBuffer();
        return false;
    }
    if (FAILED(Copy.LockAttributeBuffer(0, &attributes))) {
        Copy.UnlockIndexBuffer();
        Copy.UnlockVertexBuffer();
        return false;
    }
    const std::vector<uint16_t> given(indices, indices + 3 * faceCount);
    const std::vector<DWORD> givenAttributes(attributes, attributes + faceCount);
    std::vector<D3DXATTRIBUTERANGE> ranges;
    DWORD written = 0;
    for (DWORD subset = 0; subset < Subsets; ++subset) {
        const std::vector<uint16_t> faces =
            SubsetFaces(given.data(), givenAttributes.data(), faceCount, subset);
        if (faces.empty())
            continue;
        std::vector<uint16_t> coarse =
            engine::CoarseFaces({vertices}, Copy.GetNumBytesPerVertex(), vertexCount, faces.data(),
                                DWORD(faces.size() / 3), engine::CoarseReflectionCells);
        // A subset the grid cannot coarsen keeps its faces (the copy has room for no more).
        if (coarse.empty() || coarse.size() > faces.size())
            coarse = faces;
        const DWORD count = DWORD(coarse.size() / 3);
        std::copy(coarse.begin(), coarse.end(), indices + 3 * written);
        std::fill(attributes + written, attributes + written + count, subset);
        ranges.push_back({subset, written, count, 0, vertexCount});
        written += count;
    }
    std::fill(indices + 3 * written, indices + 3 * faceCount, uint16_t(0));
    std::fill(attributes + written, attributes + faceCount, Subsets);
    Copy.UnlockAttributeBuffer();
    Copy.UnlockIndexBuffer();
    Copy.UnlockVertexBuffer();
    return SUCCEEDED(Copy.SetAttributeTable(ranges.data(), DWORD(ranges.size())));
}

} // namespace

ID3DXMesh* TD3DMesh::CoarseMesh() {
    if (coarseTried_ || !DrawMesh)
        return coarseMesh_.Get();
    coarseTried_ = true;
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    TRef<ID3DXMesh> copy;
    // Faces of 32-bit indices are beyond the coarse grid's 16-bit ones: the whole mesh draws.
    if ((DrawMesh->GetOptions() & D3DXMESH_32BIT) != 0 || FAILED(DrawMesh->GetDeclaration(declaration)) ||
        FAILED(DrawMesh->CloneMesh(DrawMesh->GetOptions(), declaration, Device(), copy.Out())) ||
        !MakeCoarse(*copy.Get(), NumMaterials))
        return nullptr;
    *coarseMesh_.Out() = copy.Detach();
    return coarseMesh_.Get();
}

void TD3DMesh::ForgetCoarseCopy() {
    coarseMesh_.Reset();
    coarseTried_ = false;
}

} // namespace scene
