/*
 * Exercises the mesh layer on a null device: vertex layout conversion, mesh creation and drawing,
 * generated shapes, ray and bound tests, cloning, welding, adjacency, cleaning and optimizing. A
 * typical test builds a mesh with MakeMesh or Box, makes the D3DX call it is about, then copies
 * the result into a TMeshData with Read and compares counts, indices and corners. Drawing is
 * judged from the records the device keeps, so a test that draws more than once clears them in
 * between. ASSERT is used where later lines depend on the result, above all before indexing with a
 * value the call returned, and EXPECT elsewhere.
 */
#include "mesh_fixture.h"

#include <cmath>

namespace d3d {
namespace {

// ---- vertex layouts

struct FvfCase {
    const char* Name;
    DWORD FVF;
    UINT Size;
    // The expected elements in declaration order, as numeric D3DDECLUSAGE and D3DDECLTYPE values.
    // The end marker is not listed.
    std::vector<std::pair<BYTE, BYTE>> UsageAndType;
};

class FvfLayoutTest : public testing::TestWithParam<FvfCase> {};

// Goes both ways: the code is expanded to a declaration, which is checked element by element and
// by size, and the same declaration must then give back exactly the code it came from.
TEST_P(FvfLayoutTest, DeclarationMatchesAndConvertsBack) {
    const FvfCase& c = GetParam();
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(D3DXDeclaratorFromFVF(c.FVF, declaration), S_OK);
    const auto elements = *DeclarationElements(declaration);
    // Stops here on a mismatch, since the loop indexes the expected list with the positions of the
    // actual one.
    ASSERT_EQ(elements.size(), c.UsageAndType.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].Usage, c.UsageAndType[i].first) << i;
        EXPECT_EQ(elements[i].Type, c.UsageAndType[i].second) << i;
    }
    EXPECT_EQ(D3DXGetDeclVertexSize(declaration, 0), c.Size);
    DWORD back = 0;
    ASSERT_EQ(D3DXFVFFromDeclarator(declaration, &back), S_OK);
    EXPECT_EQ(back, c.FVF);
}

// The sizes can be added up from the elements. SkinnedUbyte has a 12-byte position, two float
// weights (8), four index bytes (4) and a normal (12), which makes 36: the last of the three betas
// is the packed indices, not a weight. In TwoSetsOneWide the size macro widens only set 1, so it
// is 12 + 8 + 12 = 32.
INSTANTIATE_TEST_SUITE_P(Formats, FvfLayoutTest,
                         testing::Values(FvfCase{"NormTex", 0x112, 32, {{0, 2}, {3, 2}, {5, 1}}},
                                         FvfCase{"NormColTex", 0x152, 36, {{0, 2}, {3, 2}, {10, 4}, {5, 1}}},
                                         FvfCase{"ColSpecTex", 0x1C2, 28, {{0, 2}, {10, 4}, {10, 4}, {5, 1}}},
                                         FvfCase{"Screen", 0x144, 28, {{9, 3}, {10, 4}, {5, 1}}},
                                         FvfCase{"SkinnedUbyte",
                                                 D3DFVF_XYZB3 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL,
                                                 36,
                                                 {{0, 2}, {1, 1}, {2, 5}, {3, 2}}},
                                         FvfCase{"TwoSetsOneWide",
                                                 D3DFVF_XYZ | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1),
                                                 32,
                                                 {{0, 2}, {5, 1}, {5, 2}}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// An FVF code has no way to express a tangent, so the conversion must fail rather than drop the
// element. The size is worked out from the declaration alone and still succeeds: 12 + 16 = 28.
TEST(VertexLayoutTest, DeclarationWithoutCodeIsRefused) {
    const D3DVERTEXELEMENT9 tangentSpace[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                              {0, 12, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TANGENT, 0},
                                              D3DDECL_END()};
    DWORD fvf = 0;
    EXPECT_EQ(D3DXFVFFromDeclarator(tangentSpace, &fvf), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXGetDeclVertexSize(tangentSpace, 0), 28u);
}

// ---- creation, buffers and drawing

TEST_F(MeshTest, CreatesBuffersOfTheRequestedSizes) {
    struct Case {
        DWORD Options;
        D3DFORMAT IndexFormat;
        D3DPOOL Pool;
    };
    // The first case shows that 16-bit indices are the default; the second must ask for 32-bit
    // ones. The pool likewise follows from the option flags.
    for (const Case& c : {Case{D3DXMESH_MANAGED, D3DFMT_INDEX16, D3DPOOL_MANAGED},
                          Case{D3DXMESH_SYSTEMMEM | D3DXMESH_32BIT, D3DFMT_INDEX32, D3DPOOL_SYSTEMMEM}}) {
        TRef<ID3DXMesh> mesh;
        ASSERT_EQ(D3DXCreateMeshFVF(4, 6, c.Options, 0x152, device, mesh.Out()), S_OK);
        EXPECT_EQ(mesh->GetNumBytesPerVertex(), 36u);
        EXPECT_EQ(mesh->GetFVF(), 0x152u);
        TRef<IDirect3DIndexBuffer9> indices;
        ASSERT_EQ(mesh->GetIndexBuffer(indices.Out()), S_OK);
        D3DINDEXBUFFER_DESC desc;
        indices->GetDesc(&desc);
        EXPECT_EQ(desc.Format, c.IndexFormat);
        EXPECT_EQ(desc.Pool, c.Pool);
        // Four faces make 12 indices, so the buffer holds 24 bytes with 16-bit indices and 48 with
        // 32-bit ones.
        EXPECT_EQ(desc.Size, 12u * (c.IndexFormat == D3DFMT_INDEX32 ? 4 : 2));
        TRef<IDirect3DVertexBuffer9> vertices;
        ASSERT_EQ(mesh->GetVertexBuffer(vertices.Out()), S_OK);
        D3DVERTEXBUFFER_DESC vertexDesc;
        vertices->GetDesc(&vertexDesc);
        EXPECT_EQ(vertexDesc.Size, 6u * 36);
    }
}

// Covers a mesh without faces, more vertices than 16-bit indices can reach, and a missing device.
TEST_F(MeshTest, RefusesImpossibleMeshes) {
    TRef<ID3DXMesh> mesh;
    EXPECT_EQ(D3DXCreateMeshFVF(0, 3, 0, D3DFVF_XYZ, device, mesh.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED, D3DFVF_XYZ, device, mesh.Out()),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, D3DFVF_XYZ, nullptr, mesh.Out()), D3DERR_INVALIDCALL);
    // The same 70000 vertices are accepted once indices are 32 bits wide, which shows that the
    // index width set the limit and not the count itself.
    EXPECT_EQ(D3DXCreateMeshFVF(1, 70000, D3DXMESH_MANAGED | D3DXMESH_32BIT, D3DFVF_XYZ, device, mesh.Out()),
              S_OK);
}

// Compares the two ways a subset is drawn: by scanning the attributes for runs of faces while
// there is no attribute table, and by one range from the table after sorting.
TEST_F(MeshTest, DrawSubsetDrawsTheFacesOfOneAttribute) {
    const std::vector<D3DXVECTOR3> quadCorners = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                                  {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    auto mesh = MakeMesh(quadCorners, {0, 1, 2, 3, 2, 5, 0, 2, 3, 3, 5, 4}, {1, 0, 1, 0});
    // Direct3D 9 expects draw calls between BeginScene and EndScene, so the scene stays open for
    // the whole test.
    device->BeginScene();
    // Without a table each run of faces is drawn on its own.
    ASSERT_EQ(mesh->DrawSubset(1), S_OK);
    // Faces 0 and 2 carry attribute 1 with face 1 between them, so they cannot share a call. Their
    // first indices are 0 * 3 = 0 and 2 * 3 = 6.
    ASSERT_EQ(device->Draws.size(), 2u);
    EXPECT_EQ(device->Draws[0].Call.StartIndex, 0u);
    EXPECT_EQ(device->Draws[1].Call.StartIndex, 6u);
    // The test never sets an FVF on the device, so the recorded one must come from DrawSubset.
    EXPECT_EQ(device->Draws[0].State.FVF, D3DFVF_XYZ);

    // Drops the two draws recorded so far; otherwise the counts below would include them.
    device->ClearRecords();
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr), S_OK);
    DWORD count = 0;
    // With a null table only the number of entries is returned. The count is asserted before the
    // second call because that call fills a fixed array of two.
    mesh->GetAttributeTable(nullptr, &count);
    ASSERT_EQ(count, 2u);
    D3DXATTRIBUTERANGE table[2];
    mesh->GetAttributeTable(table, &count);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[1].AttribId, 1u);
    // Sorting moves the two faces of attribute 0 to the front, so attribute 1 takes faces 2 and 3.
    // They can now be drawn in one call of two triangles from index 2 * 3 = 6.
    EXPECT_EQ(table[1].FaceStart, 2u);
    EXPECT_EQ(table[1].FaceCount, 2u);
    ASSERT_EQ(mesh->DrawSubset(1), S_OK);
    ASSERT_EQ(device->Draws.size(), 1u);
    EXPECT_EQ(device->Draws[0].Call.PrimitiveCount, 2u);
    EXPECT_EQ(device->Draws[0].Call.StartIndex, 6u);
    EXPECT_EQ(device->Draws[0].Call.MinVertexIndex, table[1].VertexStart);
    EXPECT_EQ(mesh->DrawSubset(7), S_OK); // no such subset: nothing drawn
    EXPECT_EQ(device->Draws.size(), 1u);

    device->ClearRecords();
    // Unsorted, but with attribute 0 on both faces, so the mesh is a single run and needs one call
    // even without a table.
    auto single = MakeMesh(quadCorners, {0, 1, 2, 3, 2, 5});
    ASSERT_EQ(single->DrawSubset(0), S_OK);
    ASSERT_EQ(device->Draws.size(), 1u);
    EXPECT_EQ(device->Draws[0].Call.PrimitiveCount, 2u);
    // The indices reach from 0 to 5. Vertex 4 is not used by either face but lies inside that
    // range, so the span is still six.
    EXPECT_EQ(device->Draws[0].Call.NumVertices, 6u);
    device->EndScene();
}

// The table caches what the attribute buffer says. Once a caller has written through the lock, its
// ranges may be wrong: here face 0 moves to attribute 3 while the old table still put all faces in
// one range. The count must therefore fall to 0.
TEST_F(MeshTest, WritingAttributesDropsTheTable) {
    auto box = Box();
    DWORD count = 0;
    box->GetAttributeTable(nullptr, &count);
    EXPECT_EQ(count, 1u);
    DWORD* attributes = nullptr;
    ASSERT_EQ(box->LockAttributeBuffer(0, &attributes), S_OK);
    attributes[0] = 3;
    box->UnlockAttributeBuffer();
    box->GetAttributeTable(nullptr, &count);
    EXPECT_EQ(count, 0u);
}

// ---- shapes and bounds

TEST_F(MeshTest, BoxHasFourVerticesPerSideAndItsBounds) {
    // Unequal sides make a swapped axis show up in the bounds. The box is centred on the origin,
    // so each bound is half a side, and the sphere through the corners has radius sqrt(1 + 4 + 9)
    // = sqrt(14).
    auto box = Box(2, 4, 6);
    EXPECT_EQ(box->GetNumVertices(), 24u);
    EXPECT_EQ(box->GetNumFaces(), 12u);
    EXPECT_EQ(box->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
    const TMeshData data = Read(box.Get());
    ExpectOutwardWinding(data);
    D3DXVECTOR3 low, high, center;
    float radius = 0;
    // The vertex bytes can be passed as positions because the position comes first in each vertex;
    // the stride then skips the normal. The 24 here is the number of vertices, not the stride.
    ASSERT_EQ(D3DXComputeBoundingBox(reinterpret_cast<const D3DXVECTOR3*>(data.Vertices.data()), 24,
                                     data.Stride, &low, &high),
              S_OK);
    ExpectNear(low, {-1, -2, -3});
    ExpectNear(high, {1, 2, 3});
    ASSERT_EQ(D3DXComputeBoundingSphere(reinterpret_cast<const D3DXVECTOR3*>(data.Vertices.data()), 24,
                                        data.Stride, &center, &radius),
              S_OK);
    ExpectNear(center, {0, 0, 0});
    EXPECT_NEAR(radius, std::sqrt(14.0f), 1e-5f);
}

TEST_F(MeshTest, SphereVerticesLieOnTheRadius) {
    TRef<ID3DXMesh> sphere;
    TRef<ID3DXBuffer> adjacency;
    ASSERT_EQ(D3DXCreateSphere(device, 0.5f, 8, 5, sphere.Out(), adjacency.Out()), S_OK);
    // Five stacks are parted by four rings of eight vertices, and each pole adds one: 34. The two
    // caps have 8 triangles each and the three bands between the rings 16 each, which gives 64.
    EXPECT_EQ(sphere->GetNumVertices(), 8u * 4 + 2);
    EXPECT_EQ(sphere->GetNumFaces(), 2u * 8 * 4);
    const TMeshData data = Read(sphere.Get());
    for (UINT v = 0; v < data.VertexCount(); ++v) {
        const D3DXVECTOR3 p = data.Position(v);
        EXPECT_NEAR(D3DXVec3Length(&p), 0.5f, 1e-5f);
    }
    ExpectOutwardWinding(data);
    // A closed surface: every edge has a neighbour.
    const auto* neighbours = static_cast<const DWORD*>(adjacency->GetBufferPointer());
    // The buffer size is in bytes and the entries are DWORDs, three for each face.
    for (DWORD i = 0; i < adjacency->GetBufferSize() / 4; ++i)
        EXPECT_NE(neighbours[i], UNUSED32) << i;
    TRef<ID3DXMesh> flat;
    // A single slice cannot enclose a volume and is refused.
    EXPECT_EQ(D3DXCreateSphere(device, 1, 1, 5, flat.Out(), nullptr), D3DERR_INVALIDCALL);
}

// ---- ray tests

struct TriangleRay {
    const char* Name;
    D3DXVECTOR3 From, Direction;
    bool Hit;
    // Expected results, read only when Hit is true. U and V are the weights of the second and
    // third corner, and Distance counts lengths of Direction, not world units.
    float U, V, Distance;
};

class IntersectTriTest : public testing::TestWithParam<TriangleRay> {};

TEST_P(IntersectTriTest, ReportsBarycentricsAndDistance) {
    // With these corners the point hit is simply (u, v, 0), so the expected weights can be read
    // off the ray's x and y.
    const D3DXVECTOR3 p0(0, 0, 0), p1(1, 0, 0), p2(0, 1, 0);
    const TriangleRay& c = GetParam();
    float u = -1, v = -1, distance = -1;
    ASSERT_EQ(D3DXIntersectTri(&p0, &p1, &p2, &c.From, &c.Direction, &u, &v, &distance),
              c.Hit ? TRUE : FALSE);
    // After a miss the outputs are not checked, so nothing here relies on what they hold.
    if (!c.Hit)
        return;
    EXPECT_NEAR(u, c.U, 1e-6f);
    EXPECT_NEAR(v, c.V, 1e-6f);
    EXPECT_NEAR(distance, c.Distance, 1e-6f);
}

// FromBehind shows that both sides of the triangle count. LongDirection covers 2 units with a
// direction of length 4, hence 0.5, and its v of 0 shows that a point on an edge is a hit. Outside
// fails because u + v = 1.5 exceeds 1, Parallel runs within the triangle's own plane, and
// PointingAway would meet the plane at a distance of -1.
INSTANTIATE_TEST_SUITE_P(
    Rays, IntersectTriTest,
    testing::Values(TriangleRay{"Inside", {0.25f, 0.5f, -2}, {0, 0, 1}, true, 0.25f, 0.5f, 2},
                    TriangleRay{"FromBehind", {0.25f, 0.25f, 3}, {0, 0, -1}, true, 0.25f, 0.25f, 3},
                    TriangleRay{"LongDirection", {0.5f, 0, -2}, {0, 0, 4}, true, 0.5f, 0, 0.5f},
                    TriangleRay{"Outside", {0.75f, 0.75f, -2}, {0, 0, 1}, false, 0, 0, 0},
                    TriangleRay{"Parallel", {0.2f, 0.2f, 0}, {1, 0, 0}, false, 0, 0, 0},
                    TriangleRay{"PointingAway", {0.2f, 0.2f, -1}, {0, 0, -1}, false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MeshTest, IntersectFindsTheNearestFace) {
    auto box = Box();
    // The point (0.1, 0.2) lies on neither diagonal of the square side, so the ray passes through
    // exactly one triangle in front and one at the back. The front is at z = -0.5, which is 4.5
    // from the start.
    const D3DXVECTOR3 from(0.1f, 0.2f, -5), direction(0, 0, 1);
    BOOL hit = FALSE;
    DWORD face = UNUSED32, count = 0;
    float u = 0, v = 0, distance = 0;
    TRef<ID3DXBuffer> all;
    ASSERT_EQ(D3DXIntersect(box.Get(), &from, &direction, &hit, &face, &u, &v, &distance, all.Out(), &count),
              S_OK);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(distance, 4.5f, 1e-5f);
    EXPECT_EQ(count, 2u); // the front and the back side
    const TMeshData data = Read(box.Get());
    D3DXVECTOR3 p[3];
    FaceCorners(data, face, p);
    // Rebuilds the point from the reported face and weights. This ties face, u and v together and
    // shows that they belong to the nearer of the two hits.
    ExpectNear(p[0] + (p[1] - p[0]) * u + (p[2] - p[0]) * v, {0.1f, 0.2f, -0.5f});

    // The box ends at x = 0.5, so this ray misses it. The call also shows that the outputs after
    // the hit flag may be null.
    const D3DXVECTOR3 past(3, 0, -5);
    ASSERT_EQ(D3DXIntersect(box.Get(), &past, &direction, &hit, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
              S_OK);
    EXPECT_FALSE(hit);
}

TEST_F(MeshTest, SphereIsHitAtItsPole) {
    TRef<ID3DXMesh> sphere;
    ASSERT_EQ(D3DXCreateSphere(device, 1, 12, 6, sphere.Out(), nullptr), S_OK);
    // The ray runs along the axis into the pole, a vertex shared by all triangles of the cap,
    // where it must not slip between faces. The surface is 4 units away and the direction has
    // length 2, so the distance is 2.
    const D3DXVECTOR3 from(0, 0, -5), direction(0, 0, 2);
    BOOL hit = FALSE;
    float distance = 0;
    ASSERT_EQ(D3DXIntersect(sphere.Get(), &from, &direction, &hit, nullptr, nullptr, nullptr, &distance,
                            nullptr, nullptr),
              S_OK);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(distance, 2.0f, 1e-5f); // in units of the direction
}

// A volume counts as met when the ray reaches it going forward. A start inside therefore hits in
// whichever direction it looks, while a volume behind the start is a miss even though the ray's
// line crosses it.
TEST(BoundProbeTest, BoxAndSphereAreMetOnlyAhead) {
    const D3DXVECTOR3 low(-1, -1, -1), high(1, 1, 1), center(0, 0, 0);
    const D3DXVECTOR3 before(0, 0, -5), inside(0.5f, 0, 0), aside(3, 0, -5), forward(0, 0, 1), back(0, 0, -1);
    EXPECT_TRUE(D3DXBoxBoundProbe(&low, &high, &before, &forward));
    EXPECT_FALSE(D3DXBoxBoundProbe(&low, &high, &before, &back));
    EXPECT_TRUE(D3DXBoxBoundProbe(&low, &high, &inside, &back));
    EXPECT_FALSE(D3DXBoxBoundProbe(&low, &high, &aside, &forward));
    EXPECT_TRUE(D3DXSphereBoundProbe(&center, 1, &before, &forward));
    EXPECT_FALSE(D3DXSphereBoundProbe(&center, 1, &before, &back));
    EXPECT_TRUE(D3DXSphereBoundProbe(&center, 1, &inside, &back));
    EXPECT_FALSE(D3DXSphereBoundProbe(&center, 1, &aside, &forward));
}

// ---- cloning

TEST_F(MeshTest, CloneConvertsTheLayoutAndKeepsTheGeometry) {
    auto box = Box();
    const TMeshData original = Read(box.Get());
    TRef<ID3DXMesh> clone;
    // Changes layout, pool and index width in one call. The indices must keep their values
    // although their storage grows from 16 to 32 bits.
    ASSERT_EQ(box->CloneMeshFVF(D3DXMESH_SYSTEMMEM | D3DXMESH_32BIT, 0x152, device, clone.Out()), S_OK);
    EXPECT_EQ(clone->GetFVF(), 0x152u);
    EXPECT_EQ(clone->GetOptions(), DWORD(D3DXMESH_SYSTEMMEM | D3DXMESH_32BIT));
    const TMeshData copy = Read(clone.Get());
    EXPECT_EQ(copy.Indices, original.Indices);
    for (UINT v = 0; v < 24; ++v) {
        EXPECT_EQ(std::memcmp(copy.Vertex(v), original.Vertex(v), 24), 0) << v; // position and normal
        D3DCOLOR color;
        // The colour follows the position and normal, 12 + 12 bytes in. An element the source
        // lacks is filled with zero.
        std::memcpy(&color, copy.Vertex(v) + 24, 4);
        EXPECT_EQ(color, 0u); // the source has none
    }

    // Widens the position, leaves out the normal and adds a tangent. No FVF code describes this
    // layout, so the clone reports 0.
    const D3DVERTEXELEMENT9 widened[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                         {0, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TANGENT, 0},
                                         D3DDECL_END()};
    ASSERT_EQ(box->CloneMesh(D3DXMESH_MANAGED, widened, device, clone.Out()), S_OK);
    EXPECT_EQ(clone->GetFVF(), 0u);
    const TMeshData wide = Read(clone.Get());
    float xyzw[4];
    std::memcpy(xyzw, wide.Vertex(5), 16);
    ExpectNear({xyzw[0], xyzw[1], xyzw[2]}, original.Position(5));
    // The fourth component added to a position is 1 and not 0, so it still transforms as a point.
    EXPECT_EQ(xyzw[3], 1.0f);
}

// ---- topology tools

TEST_F(MeshTest, WeldCountsFollowTheRules) {
    struct Case {
        const char* Name;
        DWORD FVF;
        DWORD Flags;
        // The number of vertices expected after the weld. The box starts with 24: three at each of
        // its eight corners, which differ only in their normals.
        DWORD Vertices;
    };
    for (const Case& c :
         {Case{"normals differ", D3DFVF_XYZ | D3DFVF_NORMAL, 0, 24},
          Case{"partial matches keep differing normals", D3DFVF_XYZ | D3DFVF_NORMAL,
               D3DXWELDEPSILONS_WELDPARTIALMATCHES, 24},
          Case{"weld all by position", D3DFVF_XYZ | D3DFVF_NORMAL, D3DXWELDEPSILONS_WELDALL, 8},
          Case{"positions only", D3DFVF_XYZ, 0, 8},
          Case{"kept vertices", D3DFVF_XYZ, D3DXWELDEPSILONS_DONOTREMOVEVERTICES, 24}}) {
        SCOPED_TRACE(c.Name);
        auto box = Box();
        TRef<ID3DXMesh> mesh;
        // Cloning to the case's layout comes first. Without normals, the three vertices at a
        // corner are equal and merge even with no flags, giving 8.
        ASSERT_EQ(box->CloneMeshFVF(D3DXMESH_MANAGED, c.FVF, device, mesh.Out()), S_OK);
        TRef<ID3DXBuffer> remap;
        ASSERT_EQ(D3DXWeldVertices(mesh.Get(), c.Flags, nullptr, nullptr, nullptr, nullptr, remap.Out()),
                  S_OK);
        EXPECT_EQ(mesh->GetNumVertices(), c.Vertices);
        EXPECT_EQ(mesh->GetNumFaces(), 12u);
        // The remap has one DWORD for each vertex that remains, not for each one there was before.
        EXPECT_EQ(remap->GetBufferSize(), c.Vertices * 4);
        // Every face still spans the same corners.
        const TMeshData before = Read(box.Get()), after = Read(mesh.Get());
        // Welding may renumber vertices but must leave the faces in order and in place, so they
        // can be compared one by one with the untouched box.
        for (UINT f = 0; f < 12; ++f) {
            D3DXVECTOR3 a[3], b[3];
            FaceCorners(before, f, a);
            FaceCorners(after, f, b);
            for (int k = 0; k < 3; ++k)
                ExpectNear(b[k], a[k]);
        }
    }
}

TEST_F(MeshTest, PartialWeldMakesNearlyEqualComponentsEqual) {
    // Vertex 3 lies on vertex 0, its normal within the epsilon, its texture coordinate
    // within it or not.
    struct Vertex {
        // The members must lie exactly as in layout 0x112, 32 bytes in all, because the whole
        // array is copied into the vertex buffer.
        D3DXVECTOR3 Position, Normal;
        float U, V;
    };
    // With 0.5 the coordinate is outside the epsilon of 0.1, so vertex 3 has to stay, though its
    // normal is snapped to that of vertex 0. With 0 each component is within its epsilon, so the
    // vertex merges away and the index that named it becomes 0.
    for (const float u : {0.5f, 0.0f}) {
        SCOPED_TRACE(u);
        const Vertex vertices[] = {{{0, 0, 0}, {0, 0, -1}, 0, 0},
                                   {{0, 1, 0}, {0, 0, -1}, 0, 1},
                                   {{1, 0, 0}, {0, 0, -1}, 1, 0},
                                   {{0, 0, 0}, {0.01f, 0, -1}, u, 0}};
        TRef<ID3DXMesh> mesh;
        ASSERT_EQ(D3DXCreateMeshFVF(2, 4, D3DXMESH_MANAGED, 0x112, device, mesh.Out()), S_OK);
        void* bytes = nullptr;
        mesh->LockVertexBuffer(0, &bytes);
        std::memcpy(bytes, vertices, sizeof(vertices));
        mesh->UnlockVertexBuffer();
        mesh->LockIndexBuffer(0, &bytes);
        // The mesh was created without the 32-bit option, so its index buffer holds WORDs.
        const WORD indices[] = {0, 1, 2, 3, 1, 2};
        std::memcpy(bytes, indices, sizeof(indices));
        mesh->UnlockIndexBuffer();

        D3DXWELDEPSILONS eps;
        eps.Position = 0.001f;
        eps.Normal = 0.1f;
        eps.Texcoord[0] = 0.1f;
        ASSERT_EQ(D3DXWeldVertices(mesh.Get(), D3DXWELDEPSILONS_WELDPARTIALMATCHES, &eps, nullptr, nullptr,
                                   nullptr, nullptr),
                  S_OK);
        const TMeshData data = Read(mesh.Get());
        if (u != 0) {
            ASSERT_EQ(data.VertexCount(), 4u);
            Vertex last;
            std::memcpy(&last, data.Vertex(3), sizeof(last));
            ExpectNear(last.Normal, {0, 0, -1}); // the normal was made equal, the coordinate not
            EXPECT_EQ(last.U, 0.5f);
        } else {
            EXPECT_EQ(data.VertexCount(), 3u);
            EXPECT_EQ(data.Indices[3], 0u);
        }
    }
}

// The sides of the box share no vertices, only positions. Finding a neighbour for each edge
// therefore shows that adjacency goes by where the corners are and not by their indices.
TEST_F(MeshTest, AdjacencyJoinsFacesAtSharedPoints) {
    auto box = Box();
    std::vector<DWORD> adjacency(36);
    ASSERT_EQ(box->GenerateAdjacency(0, adjacency.data()), S_OK);
    for (DWORD f = 0; f < 12; ++f)
        for (int k = 0; k < 3; ++k) {
            const DWORD other = adjacency[f * 3 + k];
            // Must stop the test on failure: an edge without a neighbour gives UNUSED32, and the
            // lines below use the value as an index.
            ASSERT_LT(other, 12u);
            // The neighbour names this face back.
            EXPECT_TRUE(adjacency[other * 3] == f || adjacency[other * 3 + 1] == f ||
                        adjacency[other * 3 + 2] == f);
        }
    auto single = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2});
    // Starts out as zeros, so the markers compared below must have been written by the call.
    std::vector<DWORD> none(3);
    single->GenerateAdjacency(0, none.data());
    EXPECT_EQ(none, std::vector<DWORD>(3, UNUSED32));
}

TEST_F(MeshTest, AdjacencyTreatsSignedZerosAsOneAndOddPositionsApart) {
    const float nan = std::nanf("");
    // Faces 0 and 1 share the edge (0,0,0)-(0,1,0), written once with -0; face 2 has a
    // corner that is no number and shares nothing through it.
    auto mesh = MakeMesh({{0, 0, 0},
                          {0, 1, 0},
                          {1, 0, 0},
                          {-0.0f, 0, 0},
                          {0, 1, 0},
                          {-1, 0, 0},
                          {nan, 0, 0},
                          {nan, 0, 0},
                          {5, 5, 5}},
                         {0, 1, 2, 4, 3, 5, 6, 7, 8});
    std::vector<DWORD> adjacency(9);
    ASSERT_EQ(mesh->GenerateAdjacency(0, adjacency.data()), S_OK);
    // Entry face * 3 + k belongs to the edge that starts at corner k. Face 0 begins with the
    // shared edge and face 1 begins with the same edge reversed, so each names the other in its
    // first entry.
    EXPECT_EQ(adjacency[0], 1u);
    EXPECT_EQ(adjacency[3], 0u);
    EXPECT_EQ(std::vector<DWORD>(adjacency.begin() + 6, adjacency.end()), std::vector<DWORD>(3, UNUSED32));
    ASSERT_EQ(
        D3DXWeldVertices(mesh.Get(), D3DXWELDEPSILONS_WELDALL, nullptr, nullptr, nullptr, nullptr, nullptr),
        S_OK);
    // Nine vertices lose two: the corner written with -0 joins the one with 0, and the two copies
    // of (0,1,0) become one. A NaN equals nothing, not even another NaN, so vertices 6 and 7 stay
    // apart.
    EXPECT_EQ(mesh->GetNumVertices(), 7u); // the shared corners joined, the odd ones kept
}

TEST_F(MeshTest, CleanGivesBackFacesTheirOwnCorners) {
    // A triangle, its back face, and a neighbour along one edge.
    auto mesh = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 0, 2, 1, 1, 3, 2});
    TRef<ID3DXMesh> cleaned;
    std::vector<DWORD> adjacency(9);
    ASSERT_EQ(
        D3DXCleanMesh(D3DXCLEAN_BACKFACING, mesh.Get(), nullptr, cleaned.Out(), adjacency.data(), nullptr),
        S_OK);
    // The first two faces use the same three vertices in opposite order. Parting them takes three
    // more, so 4 becomes 7, and no face is removed.
    EXPECT_EQ(cleaned->GetNumVertices(), 7u);
    EXPECT_EQ(cleaned->GetNumFaces(), 3u);
    // The front face meets its neighbour, not its own back.
    EXPECT_EQ(adjacency[0 * 3 + 1], 2u);
    // This edge of the back face runs from vertex 0 to 2, and the front face has it the other way
    // round. Matching by position alone would have joined the two.
    EXPECT_EQ(adjacency[1 * 3 + 0], UNUSED32);
}

TEST_F(MeshTest, CleanRefusesFacesBeyondTheVertices) {
    auto mesh = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2});
    WORD* indices = nullptr;
    mesh->LockIndexBuffer(0, reinterpret_cast<void**>(&indices));
    // Written through the lock once the mesh exists; it has three vertices, so 9 is out of range.
    // The clean must fail, hand back no mesh and name the vertex in its error text.
    indices[2] = 9;
    mesh->UnlockIndexBuffer();
    TRef<ID3DXMesh> cleaned;
    TRef<ID3DXBuffer> errors;
    EXPECT_EQ(D3DXCleanMesh(D3DXCLEAN_BACKFACING, mesh.Get(), nullptr, cleaned.Out(), nullptr, errors.Out()),
              D3DXERR_INVALIDDATA);
    EXPECT_FALSE(cleaned);
    ASSERT_TRUE(errors);
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find("vertex 9"),
              std::string::npos);
}

TEST_F(MeshTest, OptimizeCompactsAndReportsItsRemaps) {
    // Vertex 3 is unused; face 1 is marked unused.
    auto mesh = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {9, 9, 9}, {1, 1, 0}}, {0, 1, 2, 0, 2, 1, 1, 4, 2},
                         {2, UNUSED32, 1});
    // Both remaps are read as new to old: entry i names the face or vertex that now sits at i.
    // Face 1 and vertex 3 are dropped, so only the first two face entries and the first four
    // vertex entries are looked at.
    std::vector<DWORD> faceRemap(3, 77);
    TRef<ID3DXBuffer> vertexRemap;
    ASSERT_EQ(mesh->OptimizeInplace(D3DXMESHOPT_COMPACT | D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE,
                                    nullptr, nullptr, faceRemap.data(), vertexRemap.Out()),
              S_OK);
    EXPECT_EQ(mesh->GetNumFaces(), 2u);
    EXPECT_EQ(mesh->GetNumVertices(), 4u);
    EXPECT_EQ(faceRemap[0], 2u); // attribute 1 first
    EXPECT_EQ(faceRemap[1], 0u);
    const auto* remap = static_cast<const DWORD*>(vertexRemap->GetBufferPointer());
    const TMeshData data = Read(mesh.Get());
    for (UINT v = 0; v < 4; ++v)
        EXPECT_NE(remap[v], 3u);
    // The first face is now old face 2, with corners 1, 4, 2. Its second corner was vertex 4 at
    // (1,1,0), so the indices were renumbered along with the vertices.
    ExpectNear(data.Position(data.Indices[1]), {1, 1, 0}); // face 2's second corner
}

TEST_F(MeshTest, CacheOrderKeepsEveryFaceOnceWithinItsSubset) {
    TRef<ID3DXMesh> sphere;
    ASSERT_EQ(D3DXCreateSphere(device, 1, 10, 7, sphere.Out(), nullptr), S_OK);
    DWORD* attributes = nullptr;
    sphere->LockAttributeBuffer(0, &attributes);
    // Gives runs of seven faces the attributes 0, 1, 2 in turn, so faces 0 to 6 get 0, 7 to 13 get
    // 1, and 21 gets 0 again. Each subset is scattered over the sphere, and sorting has real work
    // to do.
    for (DWORD f = 0; f < sphere->GetNumFaces(); ++f)
        attributes[f] = (f / 7) % 3;
    sphere->UnlockAttributeBuffer();
    const TMeshData before = Read(sphere.Get());
    std::vector<DWORD> remap(before.FaceCount());
    ASSERT_EQ(sphere->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE, nullptr, nullptr,
                                      remap.data(), nullptr),
              S_OK);
    const TMeshData after = Read(sphere.Get());
    ASSERT_EQ(after.FaceCount(), before.FaceCount());
    // The face count is unchanged, each remap entry is in range and none comes twice. Together
    // these mean that no face was lost.
    std::vector<bool> seen(before.FaceCount(), false);
    for (UINT f = 0; f < after.FaceCount(); ++f) {
        ASSERT_LT(remap[f], before.FaceCount());
        EXPECT_FALSE(seen[remap[f]]) << "face " << remap[f] << " twice";
        seen[remap[f]] = true;
        EXPECT_EQ(after.Attributes[f], before.Attributes[remap[f]]);
        if (f > 0) {
            EXPECT_LE(after.Attributes[f - 1], after.Attributes[f]);
        }
        D3DXVECTOR3 a[3], b[3];
        FaceCorners(after, f, a);
        FaceCorners(before, remap[f], b);
        // Corners are compared position by position, so an optimizer that rotated a face's corners
        // would fail here even though the triangle is the same.
        for (int k = 0; k < 3; ++k)
            ExpectNear(a[k], b[k]);
    }
    DWORD count = 0;
    sphere->GetAttributeTable(nullptr, &count);
    EXPECT_EQ(count, 3u);
}

TEST_F(MeshTest, ComputeNormalsRestoresTheBoxNormals) {
    auto box = Box();
    const TMeshData original = Read(box.Get());
    void* bytes = nullptr;
    box->LockVertexBuffer(0, &bytes);
    // The stride is 24 and the normal starts at byte 12. Clearing it makes sure the values
    // compared below were computed and not left over.
    for (UINT v = 0; v < 24; ++v)
        std::memset(static_cast<uint8_t*>(bytes) + v * 24 + 12, 0, 12);
    box->UnlockVertexBuffer();
    // No adjacency is passed. The box's vertices are not shared between sides, so each one gathers
    // only faces with the same normal, and the flat normals come back without smoothing at the
    // edges.
    ASSERT_EQ(D3DXComputeNormals(box.Get(), nullptr), S_OK);
    const TMeshData computed = Read(box.Get());
    for (UINT v = 0; v < 24; ++v) {
        D3DXVECTOR3 a, b;
        std::memcpy(&a, computed.Vertex(v) + 12, 12);
        std::memcpy(&b, original.Vertex(v) + 12, 12);
        ExpectNear(a, b);
    }
    // A layout without a normal has nowhere to store the result and is refused.
    auto positionsOnly = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2});
    EXPECT_EQ(D3DXComputeNormals(positionsOnly.Get(), nullptr), D3DERR_INVALIDCALL);
}

TEST_F(MeshTest, ConcatenationAppendsVerticesFacesAndAttributes) {
    auto box = Box();
    auto triangle = MakeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 1, 2}, {4});
    ID3DXMesh* meshes[] = {box.Get(), triangle.Get()};
    TRef<ID3DXMesh> joined;
    ASSERT_EQ(
        D3DXConcatenateMeshes(meshes, 2, D3DXMESH_MANAGED, nullptr, nullptr, nullptr, device, joined.Out()),
        S_OK);
    EXPECT_EQ(joined->GetNumVertices(), 27u);
    EXPECT_EQ(joined->GetNumFaces(), 13u);
    // With no declaration given, the result has the layout of the box, the first mesh, although
    // the triangle has no normals.
    EXPECT_EQ(joined->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL));
    const TMeshData data = Read(joined.Get());
    EXPECT_EQ(data.Attributes.back(), 4u);
    // The triangle's indices are moved up by the 24 vertices before it, so 2 becomes 26. Its
    // attribute is taken over as it was.
    EXPECT_EQ(data.Indices.back(), 26u);
}

TEST_F(MeshTest, SimplifyHandsBackAnEqualCopy) {
    auto box = Box();
    TRef<ID3DXMesh> simple;
    // The call would allow going down to two, yet the vertices must come back unchanged. The
    // result is still a mesh of its own and not another reference to the source.
    ASSERT_EQ(D3DXSimplifyMesh(box.Get(), nullptr, nullptr, nullptr, 2, D3DXMESHSIMP_VERTEX, simple.Out()),
              S_OK);
    EXPECT_NE(simple.Get(), box.Get());
    EXPECT_EQ(Read(simple.Get()).Vertices, Read(box.Get()).Vertices);
}

} // namespace
} // namespace d3d
