// The shadow volume on the null device: which edges make the silhouette, the extruded
// mesh, when a build is kept, and how the volume draws.
#include "engine/shadow_volume.h"
#include "shadow_geometry.h"

#include "null_device_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace engine {
namespace {

using namespace d3d;
using testing::TShadowGeometry;

std::vector<uint32_t> Edges(const TShadowGeometry& g, const D3DXVECTOR3& light) {
    return SilhouetteEdges(g.Vertices.data(), g.Indices.data(), g.Stride, g.Faces(), light);
}

TEST(SilhouetteEdges, LitFacesGiveTheirUnsharedEdges) {
    struct Case {
        const char* name;
        TShadowGeometry geometry;
        D3DXVECTOR3 light;
        size_t edges;
    };
    const Case cases[] = {
        {"triangle facing the light", testing::FlatTriangle(), {0.3f, 5, 0.3f}, 3},
        {"triangle seen edge-on counts as lit", testing::FlatTriangle(), {5, 0, 0.3f}, 3},
        {"triangle turned away", testing::FlatTriangle(), {0.3f, -5, 0.3f}, 0},
        {"square: the shared diagonal cancels", testing::FlatSquare(1, 0), {0, 5, 0}, 4},
        {"cube lit on one side", testing::Cube(), {10, 0, 0}, 4},
        {"cube lit on two sides", testing::Cube(), {10, 10, 0}, 6},
        {"cube lit on three sides", testing::Cube(), {10, 10, 10}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint32_t> edges = Edges(c.geometry, c.light);
        ASSERT_EQ(edges.size(), c.edges * 2);
        // A silhouette of a closed or flat mesh is a closed loop: each corner starts one
        // edge and ends one, in the winding of the lit faces.
        std::map<uint32_t, int> starts, ends;
        for (size_t e = 0; e < edges.size(); e += 2) {
            ++starts[edges[e]];
            ++ends[edges[e + 1]];
        }
        EXPECT_EQ(starts, ends);
        for (const auto& [corner, count] : starts)
            EXPECT_EQ(count, 1) << "corner " << corner;
    }
}

TEST(SilhouetteEdges, ACubeLitFromOneSideKeepsOnlyThatSidesBorder) {
    const TShadowGeometry cube = testing::Cube();
    for (const uint32_t corner : Edges(cube, {10, 0, 0}))
        EXPECT_FLOAT_EQ(cube.Vertices[corner].x, 1.0f) << "corner " << corner;
}

class ShadowVolumeTest : public NullDeviceTest {
protected:
    bool Build(TD3DShadowVolume& volume, const TShadowGeometry& g, const D3DXVECTOR3& light,
               bool force = false) {
        return volume.Build(g.Vertices.data(), g.Indices.data(), g.Stride, g.Faces(), light, force);
    }
};

TEST_F(ShadowVolumeTest, OneLitTriangleExtrudesItsThreeEdgesAwayFromTheLight) {
    TD3DShadowVolume volume(device);
    const D3DXVECTOR3 light(0.3f, 5, 0.3f);
    ASSERT_TRUE(Build(volume, testing::FlatTriangle(), light));
    EXPECT_EQ(volume.VertexCount, 12);
    EXPECT_EQ(volume.IndexCount, 18);
    ASSERT_NE(volume.Mesh, nullptr);
    EXPECT_EQ(volume.Mesh->GetNumFaces(), 6u);
    EXPECT_EQ(volume.Mesh->GetNumVertices(), 6u) << "each corner and its far point, welded";
    EXPECT_EQ(volume.Mesh->GetFVF(), DWORD(D3DFVF_XYZ));
    EXPECT_FALSE(volume.Mesh->GetOptions() & D3DXMESH_32BIT);

    // Three corners in the plane, three far points on the rays from the light through them.
    void* data = nullptr;
    ASSERT_EQ(volume.Mesh->LockVertexBuffer(0, &data), S_OK);
    const auto* p = static_cast<const D3DXVECTOR3*>(data);
    int near = 0, far = 0;
    for (int i = 0; i < 6; ++i) {
        const float distance = Vec3Length(p[i] - light);
        if (p[i].y == 0) {
            ++near;
        } else {
            ++far;
            EXPECT_NEAR(distance, TD3DShadowVolume::ExtrusionLength, 1.0f);
            EXPECT_LT(p[i].y, -900000.0f) << "away from the light above";
        }
    }
    volume.Mesh->UnlockVertexBuffer();
    EXPECT_EQ(near, 3);
    EXPECT_EQ(far, 3);
}

TEST_F(ShadowVolumeTest, TheLightMustMoveOneHundredthOrTheBuildBeForced) {
    TD3DShadowVolume volume(device);
    const TShadowGeometry g = testing::FlatTriangle();
    ASSERT_TRUE(Build(volume, g, {0, 4, 0}));
    ID3DXMesh* first = volume.Mesh;
    EXPECT_FALSE(Build(volume, g, {0, 4, 0})) << "same light";
    EXPECT_FALSE(Build(volume, g, {0.005f, 4, 0})) << "moved 0.005";
    EXPECT_EQ(volume.Mesh, first);
    EXPECT_EQ(volume.LastLight, D3DXVECTOR3(0, 4, 0)) << "a kept volume keeps the light it was built for";
    EXPECT_TRUE(Build(volume, g, {0.01f, 4, 0})) << "moved 0.01 since the build";
    EXPECT_EQ(volume.LastLight, D3DXVECTOR3(0.01f, 4, 0));
    EXPECT_TRUE(Build(volume, g, {0.01f, 4, 0}, true)) << "forced";
}

TEST_F(ShadowVolumeTest, ANewVolumeBuildsWhereverTheLightIs) {
    TD3DShadowVolume volume(device);
    EXPECT_TRUE(Build(volume, testing::FlatTriangle(-1), {0, 0, 0}));
    EXPECT_NE(volume.Mesh, nullptr);
}

TEST_F(ShadowVolumeTest, NothingLitLeavesAnEmptyVolumeThatDrawsNothing) {
    TD3DShadowVolume volume(device);
    const TShadowGeometry g = testing::FlatTriangle();
    ASSERT_TRUE(Build(volume, g, {0.3f, 5, 0.3f}));
    ASSERT_TRUE(Build(volume, g, {0.3f, -5, 0.3f}));
    EXPECT_EQ(volume.Mesh, nullptr) << "the old mesh goes with the rebuild";
    EXPECT_EQ(volume.VertexCount, 0);
    volume.Visible = true;
    device->ClearRecords();
    EXPECT_EQ(volume.Render(), 0);
    EXPECT_TRUE(device->Draws.empty());
}

TEST_F(ShadowVolumeTest, RendersWithItsWorldOnlyWhenVisible) {
    TD3DShadowVolume volume(device);
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 2, 0, 3);
    volume.SetWorld(world);
    EXPECT_FLOAT_EQ(volume.InverseWorld._41, -2);
    EXPECT_FLOAT_EQ(volume.InverseWorld._43, -3);
    ASSERT_TRUE(Build(volume, testing::FlatTriangle(), {0.3f, 5, 0.3f}));
    device->BeginScene();
    device->ClearRecords();
    EXPECT_EQ(volume.Render(), 0) << "a new volume is hidden";
    EXPECT_TRUE(device->Draws.empty());

    volume.Visible = true;
    EXPECT_EQ(volume.Render(), 6);
    ASSERT_EQ(device->Draws.size(), 1u);
    const TDrawRecord& draw = device->Draws[0];
    EXPECT_EQ(draw.Call.PrimitiveCount, 6u);
    EXPECT_EQ(draw.State.FVF, DWORD(D3DFVF_XYZ));
    EXPECT_FLOAT_EQ(draw.State.Transform(D3DTS_WORLD)._41, 2);
    EXPECT_FLOAT_EQ(draw.State.Transform(D3DTS_WORLD)._43, 3);
    device->EndScene();
}

TEST_F(ShadowVolumeTest, ASilhouetteBeyondSixteenBitIndicesGetsThirtyTwo) {
    // 5,462 separate lit triangles: 16,386 edges, 65,544 vertices before welding.
    TShadowGeometry g;
    for (int t = 0; t < 5462; ++t) {
        const float x = float(t % 100) * 2, z = float(t / 100) * 2;
        g.Face(g.Add({x, 0, z}), g.Add({x, 0, z + 1}), g.Add({x + 1, 0, z}), {0, 1, 0});
    }
    TD3DShadowVolume volume(device);
    ASSERT_TRUE(Build(volume, g, {100, 50, 50}));
    EXPECT_EQ(volume.VertexCount, 65544);
    ASSERT_NE(volume.Mesh, nullptr);
    EXPECT_TRUE(volume.Mesh->GetOptions() & D3DXMESH_32BIT);
    EXPECT_EQ(volume.Mesh->GetNumFaces(), 2u * 16386u);
}

TEST_F(ShadowVolumeTest, MissingGeometryBuildsAnEmptyVolume) {
    TD3DShadowVolume volume(device);
    EXPECT_TRUE(volume.Build(nullptr, nullptr, 12, 5, {0, 5, 0}, true));
    EXPECT_EQ(volume.Mesh, nullptr);
}

} // namespace
} // namespace engine
