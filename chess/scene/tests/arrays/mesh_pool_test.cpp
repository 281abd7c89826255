// The mesh pool on the null device: an empty pool and the fixed-pipeline draw of subsets
// with and without a texture.
#include "scene/meshes/mesh_pool.h"

#include "engine/global_material.h"

#include "../images/image_fixture.h"

#include <gtest/gtest.h>

namespace scene::testing {
namespace {

using MeshPoolTest = ImageTest;

TEST_F(MeshPoolTest, EmptyPoolDrawsNothingAndLeavesTheDevice) {
    TD3DMeshPool pool;
    // There is a subset and a red material but no mesh, so Render has to give up before it sets
    // the material; otherwise red would stay on the device and the comparison below would fail.
    pool.SubsetCount = 1;
    pool.Materials.push_back({engine::MakeMaterial(1, 0, 0, 1), "", -1});
    device->BeginScene();
    Null().ClearRecords();
    d3d::D3DMATERIAL9 before{};
    device->GetMaterial(&before);
    EXPECT_EQ(pool.Render(), 0);
    d3d::D3DMATERIAL9 after{};
    device->GetMaterial(&after);
    EXPECT_TRUE(engine::SameMaterial(before, after));
    EXPECT_TRUE(Null().Draws.empty());
    device->EndScene();
}

TEST_F(MeshPoolTest, EachSubsetDrawsWithItsMaterialAndTexture) {
    TD3DMeshPool pool;
    ASSERT_EQ(d3d::D3DXCreateBox(device, 1, 1, 1, &pool.PoolMesh, nullptr), d3d::S_OK);
    pool.PoolDrawMesh = pool.PoolMesh;
    // Both members point to the same mesh, so the second pointer takes a reference of its own.
    pool.PoolDrawMesh->AddRef();
    d3d::DWORD* attributes = nullptr;
    ASSERT_EQ(pool.PoolDrawMesh->LockAttributeBuffer(0, &attributes), d3d::S_OK);
    // A box has 12 triangles. Faces 0 to 5 keep attribute 0 and faces 6 to 11 get 1, which leaves
    // 6 triangles for each subset.
    for (d3d::DWORD face = 6; face < pool.PoolDrawMesh->GetNumFaces(); ++face)
        attributes[face] = 1;
    pool.PoolDrawMesh->UnlockAttributeBuffer();
    const int32_t texture = Texture(4, 4);
    pool.SubsetCount = 2;
    pool.Materials = {{engine::MakeMaterial(1, 0, 0, 1), "red", texture},
                      {engine::MakeMaterial(0, 0, 1, 1), "", -1}};
    device->BeginScene();
    Null().ClearRecords();
    // The result is the vertex count of the mesh, counted once however many subsets are drawn.
    EXPECT_EQ(pool.Render(), int32_t(pool.PoolMesh->GetNumVertices()));
    ASSERT_EQ(Null().Draws.size(), 2u);
    EXPECT_EQ(Null().Draws[0].State.Textures[0], engine.Textures[texture]->Texture);
    EXPECT_FLOAT_EQ(Null().Draws[0].State.Material.Diffuse.r, 1);
    // The second subset has no texture, so the one bound for the first must be taken off the
    // stage, or it would show here too.
    EXPECT_EQ(Null().Draws[1].State.Textures[0], nullptr);
    EXPECT_FLOAT_EQ(Null().Draws[1].State.Material.Diffuse.b, 1);
    EXPECT_EQ(Null().Draws[1].Call.PrimitiveCount, 6u);
    device->EndScene();
}

} // namespace
} // namespace scene::testing
