// A null device with helpers to look into meshes.
#pragma once

#include "d3d/d3dx_mesh.h"
#include "d3d/mesh_data.h"
#include "d3d_testing/null_device_fixture.h"
#include "interface_ref.h"

#include <vector>

namespace d3d {

class MeshTest : public NullDeviceTest {
protected:
    static TMeshData Read(ID3DXBaseMesh* mesh) {
        TMeshData data;
        EXPECT_EQ(ReadMeshData(mesh, data), S_OK);
        return data;
    }
    // A mesh of positions only with the given triangles and attributes (0 when empty).
    TRef<ID3DXMesh> MakeMesh(const std::vector<D3DXVECTOR3>& positions, const std::vector<DWORD>& indices,
                             std::vector<DWORD> attributes = {}, DWORD options = D3DXMESH_MANAGED) {
        TMeshData data;
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        D3DXDeclaratorFromFVF(D3DFVF_XYZ, declaration);
        data.Elements = *DeclarationElements(declaration);
        data.Stride = 12;
        data.Vertices.resize(positions.size() * 12);
        std::memcpy(data.Vertices.data(), positions.data(), data.Vertices.size());
        data.Indices = indices;
        if (attributes.empty())
            attributes.assign(indices.size() / 3, 0);
        data.Attributes = attributes;
        TRef<ID3DXMesh> mesh;
        EXPECT_EQ(CreateMeshFromData(data, options, device, mesh.Out()), S_OK);
        return mesh;
    }
    TRef<ID3DXMesh> Box(float w = 1, float h = 1, float d = 1) {
        TRef<ID3DXMesh> mesh;
        EXPECT_EQ(D3DXCreateBox(device, w, h, d, mesh.Out(), nullptr), S_OK);
        return mesh;
    }
};

inline void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Every face's winding agrees with its vertex normals: front faces are clockwise seen from
// outside, so the cross product of the edges points out.
inline void ExpectOutwardWinding(const TMeshData& data) {
    const int normalAt = data.VectorOffset(D3DDECLUSAGE_NORMAL);
    for (UINT f = 0; f < data.FaceCount(); ++f) {
        D3DXVECTOR3 p[3], e1, e2, n, vertexNormal;
        FaceCorners(data, f, p);
        e1 = p[1] - p[0];
        e2 = p[2] - p[0];
        D3DXVec3Cross(&n, &e1, &e2);
        std::memcpy(&vertexNormal, data.Vertex(data.Indices[f * 3]) + normalAt, 12);
        EXPECT_GT(D3DXVec3Dot(&n, &vertexNormal), 0) << "face " << f;
    }
}

} // namespace d3d
