/*
 * Checks the cubes, spheres and grids on a null device: their sizes, boxes, ray picks, draws,
 * updates and shadow copies, read from the objects' fields and from the draws the device records.
 * Except in the debug box test, the shapes are built directly, so a test itself calls Update or
 * Render on them. Timing and passes are driven by setting the engine's FrameTime, EngineTime and
 * RenderFlags before a draw, and these values stay until the test changes them. A second fixture
 * gives the device shader caps and an effect file, so that the same Render can take the effect
 * path or the fixed one.
 */
#include "scene/models/simple_shapes.h"
#include "scene/scene_registration.h"

#include "models/lights_effect.h"
#include "null_engine.h"

#include "os/paths.h"
#include "os_testing/temp_folder.h"

namespace scene {
namespace {

using engine::D3DXVECTOR3;

// The factories are global state, so they are emptied both before registration and after the test;
// otherwise one test's registrations would carry over into the next.
class SimpleObjectsTest : public testing::NullEngineTest {
protected:
    SimpleObjectsTest() {
        engine::SceneFactories() = {};
        RegisterSceneClasses();
    }
    ~SimpleObjectsTest() override { engine::SceneFactories() = {}; }
};

// EXPECT_FLOAT_EQ allows a few units in the last place, which suits values that come out almost
// exact. Results from tessellated or intersected geometry use EXPECT_NEAR instead.
void ExpectVector(const D3DXVECTOR3& Actual, const D3DXVECTOR3& Expected) {
    EXPECT_FLOAT_EQ(Actual.x, Expected.x);
    EXPECT_FLOAT_EQ(Actual.y, Expected.y);
    EXPECT_FLOAT_EQ(Actual.z, Expected.z);
}

TEST_F(SimpleObjectsTest, FitRoutinesCoverTheBoxOrSphere) {
    TSObjCube cube(0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0xFFFF0000);
    // The box measures 2 by 4 by 4 around (0, 2, 0). With a base scale of 1, Scale becomes the
    // box's size and Position its centre.
    FitSimpleObjToBox(&cube, {-1, 0, -2}, {1, 4, 2});
    ExpectVector(cube.Scale, {2, 4, 4});
    ExpectVector(cube.Position, {0, 2, 0});
    ExpectVector(cube.WorldBox.Min, {-1, 0, -2});
    ExpectVector(cube.WorldBox.Max, {1, 4, 2});
    // Fitting changes Scale and leaves BaseScale as it was.
    ExpectVector(cube.BaseScale, {1, 1, 1});

    // The cube still has the scale and position of the first fit, so this also shows that a fit
    // does not build on the one before.
    FitSimpleObjToBoxRec(&cube, {{2, 2, 2}, {3, 5, 4}});
    ExpectVector(cube.WorldBox.Min, {2, 2, 2});

    TSObjSphere sphere(1, {0, 0, 0}, 1, 0xFF00FF00, 16, 8);
    // The last argument is a diameter: 3 gives a half extent of 1.5 around the new centre.
    PlaceSimpleObj(&sphere, {5, 1, 0}, 3);
    EXPECT_NEAR(sphere.WorldBox.Max.x - sphere.Position.x, 1.5f, 1e-4f) << "radius 1.5";
    ExpectVector(sphere.Position, {5, 1, 0});
}

TEST_F(SimpleObjectsTest, GridSizes) {
    struct Case {
        int32_t cellsZ, cellsX, vertices, indices;
    };
    // Vertices are (cellsZ + 1) * (cellsX + 1) and indices six per cell: 2 by 3 cells give 3 * 4 =
    // 12 vertices and 6 * 6 = 36 indices, which is 12 faces.
    for (const Case& c : {Case{1, 1, 4, 6}, Case{2, 3, 12, 36}}) {
        TSObjGrid grid(0, {0, 0, 0}, c.cellsZ, c.cellsX, 4, 2, 0xFFFFFFFF);
        EXPECT_EQ(grid.VertexCount, c.vertices);
        EXPECT_EQ(grid.IndexCount, c.indices);
        ASSERT_NE(grid.Mesh, nullptr);
        EXPECT_EQ(grid.Mesh->GetNumFaces(), d3d::DWORD(c.indices / 3));
        // The grid is flat and centred on its own origin: 4 along x gives -2 to 2, and 2 along z
        // gives -1 to 1.
        ExpectVector(grid.LocalBox.Min, {-2, 0, -1});
        ExpectVector(grid.LocalBox.Max, {2, 0, 1});
        EXPECT_FALSE(grid.CastShadow);
    }
}

TEST_F(SimpleObjectsTest, GridBeyondSixteenBitIndicesIsRefused) {
    // 256 * 256 vertices make 65,535 the highest index, the last one that 16 bits can hold.
    TSObjGrid fits(0, {0, 0, 0}, 255, 255, 1, 1, 0xFFFFFFFF); // 65,536 vertices
    EXPECT_NE(fits.Mesh, nullptr);
    // One more row gives 257 * 256 = 65,792 vertices. The constructor still completes, but leaves
    // no mesh and a vertex count of 0, and Render answers -1.
    TSObjGrid tooLarge(0, {0, 0, 0}, 256, 255, 1, 1, 0xFFFFFFFF);
    EXPECT_EQ(tooLarge.Mesh, nullptr);
    EXPECT_EQ(tooLarge.VertexCount, 0);
    EXPECT_EQ(tooLarge.Render(), -1);
}

TEST_F(SimpleObjectsTest, RayPicksBoxThenMesh) {
    TSObjCube cube(0, {0, 0, 5}, {0, 0, 0}, {2, 2, 2}, 0xFFFFFFFF);
    float u = 0, v = 0, distance = 0;
    D3DXVECTOR3 hit;
    // The ray is given by two points. The cube spans z 4 to 6, so the near face is hit at 4, a
    // distance in world units and not a fraction of the segment.
    EXPECT_TRUE(cube.IntersectRay({0, 0, 0}, {0, 0, 10}, u, v, distance, hit, 0, false));
    EXPECT_NEAR(distance, 4, 1e-4f);
    ExpectVector(hit, {0, 0, 4});

    // Starting at the centre, the ray meets the face at z = 6 from behind, at distance 1.
    EXPECT_TRUE(cube.IntersectRay({0, 0, 5}, {0, 0, 10}, u, v, distance, hit, 0, false)) << "from inside";
    EXPECT_NEAR(distance, 1, 1e-4f);

    EXPECT_FALSE(cube.IntersectRay({3, 0, 0}, {3, 0, 10}, u, v, distance, hit, 0, false)) << "misses";
    // The previous pick left 1 here, so the -1 was written by the miss.
    EXPECT_EQ(distance, -1);

    cube.Pickable = false;
    EXPECT_FALSE(cube.IntersectRay({0, 0, 0}, {0, 0, 10}, u, v, distance, hit, 0, false));
    // The last argument overrides Pickable, but not Visible, as the hidden cube below shows.
    EXPECT_TRUE(cube.IntersectRay({0, 0, 0}, {0, 0, 10}, u, v, distance, hit, 0, true)) << "forced";
    cube.Visible = false;
    EXPECT_FALSE(cube.IntersectRay({0, 0, 0}, {0, 0, 10}, u, v, distance, hit, 0, true));
}

// The sphere's mesh lies inside its box: a ray through a box corner misses the mesh.
TEST_F(SimpleObjectsTest, RayThroughBoxCornerMissesSphere) {
    TSObjSphere sphere(0, {0, 0, 0}, 2, 0xFFFFFFFF, 16, 8);
    float u = 0, v = 0, distance = 0;
    D3DXVECTOR3 hit;
    // The ray runs 0.95 * √2, about 1.34, from the axis: outside the radius of 1, yet inside the
    // box, which reaches 1 on both axes. The box test alone would report a hit.
    EXPECT_FALSE(sphere.IntersectRay({0.95f, 0.95f, -5}, {0.95f, 0.95f, 5}, u, v, distance, hit, 0, false));
    EXPECT_TRUE(sphere.IntersectRay({0, 0, -5}, {0, 0, 5}, u, v, distance, hit, 0, false));
    EXPECT_NEAR(distance, 4, 0.05f);
}

// Must match the unlit vertex byte for byte, 12 + 4 + 8 = 24, because the locked buffer is read
// through this type.
struct Vertex24 {
    D3DXVECTOR3 Position;
    D3DCOLOR Colour;
    float U, V;
};

TEST_F(SimpleObjectsTest, LightingOffGives24ByteVerticesKeepingColourAndUV) {
    TSObjSphere sphere(0, {0, 0, 0}, 1, 0xFF123456, 8, 4);
    ASSERT_NE(sphere.Mesh, nullptr);
    EXPECT_EQ(sphere.Mesh->GetNumBytesPerVertex(), 36u);
    void* data = nullptr;
    ASSERT_EQ(sphere.Mesh->LockVertexBuffer(0, &data), d3d::S_OK);
    // The U values are copied out before SetLighting changes the vertex layout. In the 36-byte
    // vertex the UV pair takes the last eight bytes, so U starts at byte 28.
    std::vector<float> us;
    for (d3d::DWORD i = 0; i < sphere.Mesh->GetNumVertices(); ++i)
        us.push_back(*reinterpret_cast<const float*>(static_cast<uint8_t*>(data) + i * 36 + 28));
    sphere.Mesh->UnlockVertexBuffer();

    sphere.SetLighting(false);
    ASSERT_EQ(sphere.Mesh->GetNumBytesPerVertex(), 24u);
    ASSERT_EQ(sphere.Mesh->LockVertexBuffer(0, &data), d3d::S_OK);
    const auto* vertices = static_cast<const Vertex24*>(data);
    bool anyU = false;
    for (d3d::DWORD i = 0; i < sphere.Mesh->GetNumVertices(); ++i) {
        EXPECT_EQ(vertices[i].Colour, 0xFF123456u);
        // Comparing by index also requires the conversion to keep the vertex order.
        EXPECT_EQ(vertices[i].U, us[i]);
        // Without one U that is not zero, the comparison would also pass if both layouts held
        // nothing but zeros.
        anyU |= vertices[i].U != 0;
    }
    sphere.Mesh->UnlockVertexBuffer();
    EXPECT_TRUE(anyU) << "the sphere is texture-mapped";
}

TEST_F(SimpleObjectsTest, DrawsFacesAndRestoresState) {
    TSObjCube cube(0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0xFFFFFFFF);
    // COLOR2 is not the device's default, so a draw that merely reset the state to its default
    // would fail the check below.
    device->SetRenderState(d3d::D3DRS_DIFFUSEMATERIALSOURCE, d3d::D3DMCS_COLOR2);
    cube.SetLighting(false);
    device->BeginScene();
    // Render returns the number of faces drawn, two triangles for each of the six sides.
    EXPECT_EQ(cube.Render(), 12);
    device->EndScene();
    auto& null = static_cast<d3d::TNullDevice&>(*device);
    ASSERT_FALSE(null.Draws.empty());
    d3d::DWORD source = 0;
    device->GetRenderState(d3d::D3DRS_DIFFUSEMATERIALSOURCE, &source);
    EXPECT_EQ(source, d3d::DWORD(d3d::D3DMCS_COLOR2)) << "the saved block puts the state back";
    cube.Visible = false;
    EXPECT_EQ(cube.Render(), -1);
}

TEST_F(SimpleObjectsTest, DrawUpdatesOnlyWhenTheFrameHasNotAndNeverWhenUpdatesAreOff) {
    TSObjCube cube(0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0xFFFFFFFF);
    cube.StartSpin({0, 1, 0}, {0, 0, 0});
    engine.FrameTime = 0.5f;
    engine.EngineTime = 1;
    cube.Update(); // the engine's pass
    const float yaw = cube.Rotation.y;
    cube.Render();
    EXPECT_EQ(cube.Rotation.y, yaw) << "updated once this frame";
    // A new time makes an update due, so in the next draw it is the reflection flag that holds it
    // back.
    engine.EngineTime = 1.5;
    engine.RenderFlags = engine::RENDER_REFLECTION;
    cube.Render();
    EXPECT_EQ(cube.Rotation.y, yaw) << "no updates in the mirror pass";
    engine.RenderFlags = 0;
    // The time is still 1.5: the mirror pass must not have marked this frame as updated.
    cube.Render();
    EXPECT_GT(cube.Rotation.y, yaw) << "an unlisted object moves at draw time";
}

TEST_F(SimpleObjectsTest, ShadowCopyIsMadeOnceOrSwitchesTheShadowOff) {
    // One light in reach accounts for the single shadow volume expected below.
    engine.AddEffectLight({0, 5, 0}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 100, 0, 100, 1);
    TSObjCube cube(0, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, 0xFFFFFFFF);
    EXPECT_TRUE(cube.CastsShadow());
    ASSERT_NE(cube.ShadowMesh, nullptr);
    const d3d::ID3DXMesh* copy = cube.ShadowMesh;
    EXPECT_EQ(cube.ShadowVolumes.size(), 1u);
    cube.CastsShadow();
    EXPECT_EQ(cube.ShadowMesh, copy) << "made once";

    // The volume takes 16-bit indices: a mesh with 32-bit ones gets no copy.
    TSObjCube other(1, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}, 0xFFFFFFFF);
    d3d::D3DVERTEXELEMENT9 layout[d3d::MAX_FVF_DECL_SIZE];
    other.Mesh->GetDeclaration(layout);
    d3d::ID3DXMesh* wide = nullptr;
    ASSERT_EQ(other.Mesh->CloneMesh(d3d::D3DXMESH_MANAGED | d3d::D3DXMESH_32BIT, layout, device, &wide),
              d3d::S_OK);
    // The cube's own reference to the old mesh is released before the clone takes its place; the
    // cube then holds the clone's reference.
    other.Mesh->Release();
    other.Mesh = wide;
    EXPECT_FALSE(other.CastsShadow());
    // The failed copy clears the flag itself, so later calls also answer false.
    EXPECT_FALSE(other.CastShadow);
    EXPECT_FALSE(other.CastsShadow()) << "off for good";
    EXPECT_EQ(other.ShadowMesh, nullptr);
}

TEST_F(SimpleObjectsTest, DebugBoxFollowsItsObject) {
    // A cube of edge 2 around (1, 2, 3) spans (0, 1, 2) to (2, 3, 4). Its debug box is a separate
    // entry in SimpleObjects, found through BoxDebugIndex.
    const int32_t index = engine.CreateCube({1, 2, 3}, {0, 0, 0}, {2, 2, 2}, 0xFFFF0000, true);
    ASSERT_GE(index, 0);
    engine::TSimpleObj* cube = engine.SimpleObjects[index];
    cube->ShowBoundingBox(true);
    ASSERT_GE(cube->BoxDebugIndex, 0);
    engine::TSimpleObj* box = engine.SimpleObjects[cube->BoxDebugIndex];
    ExpectVector(box->WorldBox.Min, {0, 1, 2});
    ExpectVector(box->WorldBox.Max, {2, 3, 4});
    const int32_t sphere = engine.CreateSphere({0, 0, 0}, 0xFF00FF00, 3, true, 12, 6);
    ASSERT_GE(sphere, 0);
    EXPECT_NEAR(engine.SimpleObjects[sphere]->WorldBox.Max.x, 1.5f, 1e-4f) << "the size is the diameter";
}

// Shader caps and a program folder holding one effect file with one technique.
class EffectSimpleObjectTest : public testing::NullEngineTest {
protected:
    static d3d::TAdapterConfig WithShaders() {
        d3d::TAdapterConfig config;
        config.Caps.VertexShaderVersion = d3d::D3DVS_VERSION(2, 0);
        config.Caps.PixelShaderVersion = d3d::D3DPS_VERSION(2, 0);
        return config;
    }
    // The caps go to the base constructor because the device is set up there. The folder member
    // exists by the time this body runs, and the effect file is in place before a test calls
    // AddEffect.
    EffectSimpleObjectTest() : NullEngineTest(WithShaders()) {
        os::SetProgramFolder(folder.Path());
        folder.Add(testing::kLightsEffectFile, testing::kLightsEffect);
    }
    ~EffectSimpleObjectTest() override { os::SetProgramFolder(""); }
    // The effect pass of the last draw; nullptr: the fixed path drew it.
    const d3d::TEffectPassState* LastEffect(TSimpleObj& object) {
        auto& null = static_cast<d3d::TNullDevice&>(*device);
        // Earlier records are dropped so that the one draw counted below belongs to this call. The
        // returned pointer refers into that record, so read it before calling LastEffect again.
        null.ClearRecords();
        device->BeginScene();
        EXPECT_EQ(object.Render(), 12);
        device->EndScene();
        EXPECT_EQ(null.Draws.size(), 1u);
        return null.Draws.empty() ? nullptr : null.Draws.back().Effect.get();
    }

    os::testing::TempFolder folder;
};

TEST_F(EffectSimpleObjectTest, DrawsThroughItsTechniqueElseTheFixedPath) {
    TSObjCube cube(0, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0xFFFFFFFF);
    ASSERT_TRUE(cube.AddEffect(2, "PerPixelPointLighting"));
    const d3d::TEffectPassState* pass = LastEffect(cube);
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->Technique, "PerPixelPointLighting");

    engine.RenderFlags = 32; // effects off
    EXPECT_EQ(LastEffect(cube), nullptr);
    // Effects must be on again, or the next cube would take the fixed path whatever its technique.
    engine.RenderFlags = 0;

    TSObjCube other(1, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0xFFFFFFFF);
    // AddEffect succeeds even though the file has no such technique; the lack shows only at draw
    // time, as a fallback.
    ASSERT_TRUE(other.AddEffect(2, "NoSuchTechnique"));
    EXPECT_EQ(LastEffect(other), nullptr) << "without its technique the fixed path draws";
}

} // namespace
} // namespace scene
