/*
 * Checks the tangent and mesh helpers against triangles and boxes small enough to work out by
 * hand. The tangent tests pass raw vertex arrays to TriangleTangent and ComputeTangents, with 9s
 * planted in the tangent fields so that an untouched vertex shows. The mesh tests run on a null
 * Direct3D device whose fixture releases the mesh, then the device, then the Direct3D object. One
 * of them joins both halves by copying the same vertex record into a mesh's buffers.
 */
#include "engine/global.h"

#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace engine {
namespace {

using namespace d3d;

// The tangent vertex: position, normal, colour, u, v, tangent.
struct TTangentVertexRecord {
    float X, Y, Z;
    float NX, NY, NZ;
    D3DCOLOR Colour;
    float U, V;
    // Starts at byte 36, after 12 + 12 + 4 + 8 bytes, so a vertex of just 36 bytes ends where the
    // tangent would begin.
    float Tangent[4];
};
static_assert(sizeof(TTangentVertexRecord) == 52);

// The vertex lies in the z = 0 plane with its normal along -z. No unit tangent holds a 9, so a
// skipped vertex can be told from a written one.
TTangentVertexRecord Vertex(float x, float y, float u, float v) {
    return {x, y, 0, 0, 0, -1, 0xFFFFFFFF, u, v, {9, 9, 9, 9}};
}

// The fourth number is the handedness. In the first case normal x tangent is (0,0,-1) x (1,0,0) =
// (0,-1,0) while v grows along +y, so the sign is -1; mirroring u flips it to 1. Equal coordinates
// span no texture area, and the result falls back to (1,0,0,-1).
TEST(TangentTest, TriangleTangentFollowsTheTextureAxes) {
    struct Case {
        const char* Name;
        float U[3], V[3];
        float Expected[4];
    };
    // The triangle (0,0,0), (1,0,0), (0,1,0) facing -z.
    for (const Case& c : {Case{"u along x", {0, 1, 0}, {0, 0, 1}, {1, 0, 0, -1}},
                          Case{"u along y", {0, 0, 1}, {0, 1, 0}, {0, 1, 0, 1}},
                          Case{"mirrored u", {1, 0, 1}, {0, 0, 1}, {-1, 0, 0, 1}},
                          Case{"equal coordinates", {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {1, 0, 0, -1}}}) {
        SCOPED_TRACE(c.Name);
        float t[4];
        TriangleTangent({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, c.U[0], c.V[0], c.U[1], c.V[1], c.U[2], c.V[2],
                        {0, 0, -1}, t);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(t[i], c.Expected[i], 1e-6f) << i;
    }
}

TEST(TangentTest, LastTriangleWinsAndArraysAreFilled) {
    TTangentVertexRecord vertices[] = {Vertex(0, 0, 0, 0), Vertex(1, 0, 1, 0), Vertex(0, 1, 0, 1),
                                       Vertex(1, 1, 0, 0)};
    // The second triangle's u runs along y.
    const uint16_t indices[] = {0, 1, 2, 1, 3, 2};
    TVectorarray tangents, normals, binormals;
    EXPECT_TRUE(ComputeTangents(vertices, indices, 4, 6, sizeof(TTangentVertexRecord), &tangents, &normals,
                                &binormals, true));
    // Vertex 0 is in the first triangle alone, where u grows along +x. From vertex 1 to vertex 3 u
    // falls from 1 to 0 as y rises, so the second tangent is (0,-1,0). The shared vertices 1 and 2
    // take it whole, not an average.
    EXPECT_NEAR(vertices[0].Tangent[0], 1, 1e-6f);
    EXPECT_NEAR(vertices[1].Tangent[1], -1, 1e-6f); // shared with the second triangle: its tangent
    EXPECT_NEAR(vertices[2].Tangent[1], -1, 1e-6f);
    ASSERT_EQ(tangents.size(), 4u);
    EXPECT_TRUE(Vec3Equal(tangents[0], MakeVec3(1, 0, 0)));
    EXPECT_TRUE(Vec3Equal(tangents[1], MakeVec3(0, -1, 0)));
    EXPECT_TRUE(Vec3Equal(normals[3], MakeVec3(0, 0, -1)));
    EXPECT_TRUE(Vec3Equal(binormals[3], Vec3Cross(tangents[3], normals[3])));
}

TEST(TangentTest, BadIndicesAndShortVerticesWriteNothingBeyond) {
    TTangentVertexRecord vertices[] = {Vertex(0, 0, 0, 0), Vertex(1, 0, 1, 0), Vertex(0, 1, 0, 1)};
    // Index 7 is past the 3 vertices. The valid triangle behind it goes unprocessed too, yet the
    // call returns true.
    const uint32_t badFirst[] = {0, 1, 7, 0, 1, 2};
    EXPECT_TRUE(ComputeTangents(vertices, badFirst, 3, 6, sizeof(TTangentVertexRecord), nullptr, nullptr,
                                nullptr, false));
    EXPECT_EQ(vertices[0].Tangent[0], 9.0f); // the pass ended at the bad index
    const uint16_t good[] = {0, 1, 2};
    // The last argument is true for 16-bit indices and false for the uint32_t array above. At this
    // stride a tangent written at byte 36 would land in the next vertex.
    EXPECT_TRUE(ComputeTangents(vertices, good, 3, 3, 36, nullptr, nullptr, nullptr, true));
    EXPECT_EQ(vertices[0].Tangent[0], 9.0f); // a 36-byte vertex has no tangent to write
}

class MeshHelperTest : public testing::Test {
protected:
    MeshHelperTest() {
        direct3D = new TNullDirect3D();
        D3DPRESENT_PARAMETERS parameters;
        IDirect3DDevice9* created = nullptr;
        EXPECT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &created), S_OK);
        device = created;
    }
    ~MeshHelperTest() override {
        if (mesh)
            mesh->Release();
        device->Release();
        direct3D->Release();
    }
    // Overwrites the mesh pointer without releasing what it held, so a test that calls this in a
    // loop must release the old box first.
    ID3DXMesh* MakeBox() {
        EXPECT_EQ(D3DXCreateBox(device, 2, 2, 2, &mesh, nullptr), S_OK);
        return mesh;
    }

    TNullDirect3D* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
    ID3DXMesh* mesh = nullptr;
};

TEST_F(MeshHelperTest, OptimizeWeldsByTheFlags) {
    struct Case {
        uint16_t Flags;
        DWORD FVF;
        DWORD Vertices;
    };
    // Bit 4 welds everything at one place, bit 2 only vertices that match in all but
    // epsilon, and bit 4 wins over bit 2.
    for (const Case& c :
         {Case{0, D3DFVF_XYZ, 24}, Case{2, D3DFVF_XYZ, 8}, Case{2, D3DFVF_XYZ | D3DFVF_NORMAL, 24},
          Case{4, D3DFVF_XYZ | D3DFVF_NORMAL, 8}, Case{6, D3DFVF_XYZ | D3DFVF_NORMAL, 8}}) {
        SCOPED_TRACE(c.Flags);
        ID3DXMesh* box = MakeBox();
        ID3DXMesh* work = nullptr;
        ASSERT_EQ(box->CloneMeshFVF(D3DXMESH_MANAGED, c.FVF, device, &work), S_OK);
        // Corners of the box are 2 apart, more than the epsilon of 1, so only vertices at the same
        // corner can merge: 24, four on each of 6 faces, become 8. With normals and bit 2 alone
        // they stay 24, because the three at a corner face different ways.
        OptimizeMesh(work, c.Flags, 1.0f);
        ASSERT_NE(work, nullptr);
        EXPECT_EQ(work->GetNumVertices(), c.Vertices);
        EXPECT_EQ(work->GetNumFaces(), 12u);
        work->Release();
        mesh->Release();
        mesh = nullptr;
    }
    ID3DXMesh* none = nullptr;
    OptimizeMesh(none, 4, 0.5f);
    EXPECT_EQ(none, nullptr);
}

TEST(SimplifyTargetTest, RatioIsClampedAndRoundedHalfToEven) {
    // A ratio of 0.05 is raised to 0.1, which leaves 10 of 100; the 2.0 below is lowered to 1.
    EXPECT_EQ(SimplifyTarget(100, 0.05f), 10u);
    EXPECT_EQ(SimplifyTarget(100, 2.0f), 100u);
    EXPECT_EQ(SimplifyTarget(5, 0.5f), 2u); // 2.5 rounds to even
    EXPECT_EQ(SimplifyTarget(7, 0.5f), 4u); // 3.5 rounds to even
}

TEST_F(MeshHelperTest, RayIntersectReportsHitAndDistance) {
    ID3DXMesh* box = MakeBox();
    int32_t hit = 5;
    float u = 0, v = 0, distance = -1;
    // The ray starts at z = -4 and meets the face at z = -1, hence the distance of 3.
    EXPECT_EQ(MeshRayIntersect(box, MakeVec3(0.5f, 0.5f, -4), MakeVec3(0, 0, 1), hit, u, v, distance), 0);
    EXPECT_EQ(hit, 1);
    EXPECT_NEAR(distance, 3.0f, 1e-5f);
    EXPECT_EQ(MeshRayIntersect(box, MakeVec3(5, 0, -4), MakeVec3(0, 0, 1), hit, u, v, distance), -1);
    EXPECT_EQ(hit, 0);
    EXPECT_EQ(MeshRayIntersect(nullptr, MakeVec3(0, 0, 0), MakeVec3(0, 0, 1), hit, u, v, distance), -1);
}

TEST_F(MeshHelperTest, ScaleMeshMovesPositionsAndNormals) {
    ID3DXMesh* box = MakeBox();
    ASSERT_TRUE(ScaleMesh(box, MakeVec3(2, 3, 4)));
    void* bytes = nullptr;
    box->LockVertexBuffer(D3DLOCK_READONLY, &bytes);
    float vertex[6];
    bool sawSide = false;
    for (DWORD i = 0; i < box->GetNumVertices(); ++i) {
        std::memcpy(vertex, static_cast<uint8_t*>(bytes) + i * 24, sizeof(vertex));
        EXPECT_EQ(std::fabs(vertex[0]), 2.0f);
        EXPECT_EQ(std::fabs(vertex[1]), 3.0f);
        EXPECT_EQ(std::fabs(vertex[2]), 4.0f);
        // Picks the faces across z, whose normal of length 1 becomes 1 / 4 under the z scale of 4.
        // sawSide proves that this branch ran.
        if (vertex[3] == 0 && vertex[4] == 0) {
            EXPECT_NEAR(std::fabs(vertex[5]), 0.25f, 1e-6f); // normals by the inverse, not renormalised
            sawSide = true;
        }
    }
    box->UnlockVertexBuffer();
    EXPECT_TRUE(sawSide);
    EXPECT_FALSE(ScaleMesh(nullptr, MakeVec3(1, 1, 1)));
}

TEST_F(MeshHelperTest, MeshTangentsUseTheMeshLayout) {
    // The offsets match TTangentVertexRecord, which lets the records be copied into the vertex
    // buffer as raw bytes.
    const D3DVERTEXELEMENT9 layout[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0},
                                        {0, 24, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        {0, 28, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        {0, 36, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TANGENT, 0},
                                        D3DDECL_END()};
    // ComputeMeshTangents is told no index width, so it has to work with the 16-bit and the 32-bit
    // mesh alike.
    for (const DWORD options : {DWORD(D3DXMESH_MANAGED), DWORD(D3DXMESH_MANAGED | D3DXMESH_32BIT)}) {
        ASSERT_EQ(D3DXCreateMesh(1, 3, options, layout, device, &mesh), S_OK);
        TTangentVertexRecord vertices[] = {Vertex(0, 0, 0, 0), Vertex(1, 0, 1, 0), Vertex(0, 1, 0, 1)};
        void* bytes = nullptr;
        mesh->LockVertexBuffer(0, &bytes);
        std::memcpy(bytes, vertices, sizeof(vertices));
        mesh->UnlockVertexBuffer();
        mesh->LockIndexBuffer(0, &bytes);
        if (options & D3DXMESH_32BIT) {
            const uint32_t indices[] = {0, 1, 2};
            std::memcpy(bytes, indices, sizeof(indices));
        } else {
            const uint16_t indices[] = {0, 1, 2};
            std::memcpy(bytes, indices, sizeof(indices));
        }
        mesh->UnlockIndexBuffer();
        TVectorarray tangents, normals, binormals;
        ASSERT_TRUE(ComputeMeshTangents(mesh, tangents, normals, binormals));
        ASSERT_EQ(tangents.size(), 3u);
        for (const auto& t : tangents)
            EXPECT_TRUE(Vec3Equal(t, MakeVec3(1, 0, 0)));
        mesh->Release();
        // Keeps the fixture's destructor from releasing the mesh a second time.
        mesh = nullptr;
    }
}

} // namespace
} // namespace engine
