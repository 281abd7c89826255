// Reading a mesh's vertex positions back in tests.
#pragma once

#include "d3d/d3dx_mesh.h"

#include <cstdint>
#include <vector>

namespace scene::testing {

// The positions of the mesh's vertices (the first element of each); empty without a mesh.
inline std::vector<d3d::D3DXVECTOR3> MeshPositions(d3d::ID3DXMesh* Mesh) {
    std::vector<d3d::D3DXVECTOR3> out;
    void* data = nullptr;
    if (!Mesh || d3d::FAILED(Mesh->LockVertexBuffer(d3d::D3DLOCK_READONLY, &data)))
        return out;
    for (d3d::DWORD i = 0; i < Mesh->GetNumVertices(); ++i)
        out.push_back(*reinterpret_cast<const d3d::D3DXVECTOR3*>(static_cast<const uint8_t*>(data) +
                                                                 i * Mesh->GetNumBytesPerVertex()));
    Mesh->UnlockVertexBuffer();
    return out;
}

} // namespace scene::testing
