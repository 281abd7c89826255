/*
 * Loads small MD2 models written on the spot and checks what they turn into: triangles, posed
 * meshes, coarse copies, draw calls and device states. A loaded model holds the welded frames and
 * one index list, while each pose belongs to the caller and holds the vertices for one position.
 * BuildMesh fills a pose when its position, blend frames or model have changed, and Render draws
 * it. The ramp models make the frame number readable as an x coordinate, and the null device
 * records each draw for comparison.
 */
#include "md2_fixture.h"

#include "scene/models/quake_model.h"

#include "engine/global_math.h"
#include "engine/pak_directory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace scene {
namespace {

using namespace d3d;
using testing::Md2Frame;
using testing::Md2Spec;
using testing::Ramp;
using testing::Sheet;
using testing::Strip;

class QuakeModelTest : public testing::Md2EngineTest {
protected:
    // The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value. Each call overwrites the same file, and the test of reloading relies on
    // that name.
    std::unique_ptr<TQuakeModel> Load(const Md2Spec& spec) {
        AddModel("test.md2", spec);
        auto model = std::make_unique<TQuakeModel>();
        EXPECT_TRUE(model->LoadFromFile("test.md2")) << model->LoadError;
        return model;
    }
    // The positions of the pose's vertices.
    static std::vector<D3DXVECTOR3> MeshPositions(const TModelPose& pose) {
        // Reads the vertex buffer as TTangentVertex, so it suits pose meshes only. Results are in
        // welded order; use the model's Indices to find a given corner.
        std::vector<D3DXVECTOR3> out;
        void* data = nullptr;
        EXPECT_EQ(pose.Mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), S_OK);
        const auto* v = static_cast<const TTangentVertex*>(data);
        for (DWORD i = 0; i < pose.Mesh->GetNumVertices(); ++i)
            out.push_back(v[i].Position);
        pose.Mesh->UnlockVertexBuffer();
        return out;
    }
};

// Five vertices a..e along x, so that a corner's x names it.
Md2Spec Letters() {
    // The strip of five gives three triangles and the fan of four gives two, hence 15 indices.
    Md2Spec spec;
    spec.Frames.push_back(
        Md2Frame{{1, 1, 1}, {0, 0, 0}, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}});
    spec.Lists.push_back(Strip({0, 1, 2, 3, 4}));
    spec.Lists.push_back(Strip({0, 1, 2, 3}, true));
    return spec;
}

TEST_F(QuakeModelTest, StripsAndFansBecomeReversedTriangles) {
    auto model = Load(Letters());
    ASSERT_EQ(model->FrameMeshes.size(), 1u);
    const TModelFrame& frame = model->FrameMeshes[0];
    ASSERT_EQ(model->Indices.size(), 15u);
    // Each triangle is stored back to front: the strip's first, 0 1 2, becomes 2 1 0. Every second
    // strip triangle winds the other way, so it is taken as 1 3 2 and stored as 2 3 1. The fan's
    // triangles 0 1 2 and 0 2 3 become 2 1 0 and 3 2 0.
    const int expected[5][3] = {{2, 1, 0}, {2, 3, 1}, {4, 3, 2}, {2, 1, 0}, {3, 2, 0}};
    for (size_t t = 0; t < 5; ++t) {
        const TTangentVertex* v[3];
        for (int k = 0; k < 3; ++k) {
            v[k] = &frame[model->Indices[t * 3 + size_t(k)]];
            EXPECT_FLOAT_EQ(v[k]->Position.x, float(expected[t][k])) << "triangle " << t << " corner " << k;
        }
        // The normal is worked out from the stored order and compared by direction alone. The last
        // fan triangle faces the opposite way to the others, its cross product having z = -2
        // against their 2, so its corners cannot share their vertices.
        const D3DXVECTOR3 n =
            engine::Vec3Cross(v[1]->Position - v[0]->Position, v[2]->Position - v[0]->Position);
        for (const TTangentVertex* corner : v)
            EXPECT_GT(engine::Vec3Dot(corner->Normal, n),
                      0.9999f * engine::Vec3Length(corner->Normal) * engine::Vec3Length(n))
                << "the normal of the stored order, triangle " << t;
        EXPECT_EQ(v[0]->Color, 0xFFFFFFFFu);
        EXPECT_TRUE(v[0]->Tangent[3] == 1 || v[0]->Tangent[3] == -1);
    }
    EXPECT_FLOAT_EQ(frame[model->Indices[0]].U, 0.5f) << "texture coordinates from the command of vertex c";
}

TEST_F(QuakeModelTest, WholePositionsCopyAFrameAndFractionsBlend) {
    auto model = Load(Ramp(10));
    const struct {
        float Position;
        float X; // the x of the first stored corner (the quad's corner (0, 2) after reversal)
    } cases[] = {{3.0f, 3.0f}, {3.5f, 3.5f}, {9.5f, 9.0f}, {10.0f, 9.0f}, {-1.0f, 0.0f}};
    // One pose serves all the cases, so each must replace the last one's vertices. With -1 for
    // both blend frames, positions outside the model stay at its first or last frame and do not
    // wrap: 9.5 gives 9 and -1 gives 0.
    TModelPose pose;
    for (const auto& c : cases) {
        ASSERT_TRUE(model->BuildMesh(pose, -1, -1, c.Position));
        EXPECT_FLOAT_EQ(MeshPositions(pose)[model->Indices[0]].x, c.X) << c.Position;
    }
    ASSERT_TRUE(model->BuildMesh(pose, -1, -1, 3.5f));
    void* data = nullptr;
    pose.Mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
    EXPECT_EQ(static_cast<const TTangentVertex*>(data)[1].Color, 0xFFFFFFFFu)
        << "blends are opaque white too";
    pose.Mesh->UnlockVertexBuffer();
}

TEST_F(QuakeModelTest, APoseIsRebuiltOnlyWhenItsPositionOrModelMoves) {
    auto model = Load(Ramp(10));
    TModelPose pose, other;
    ASSERT_TRUE(model->BuildMesh(pose, -1, -1, 3.5f));
    const uint16_t first = model->Indices[0];
    void* data = nullptr;
    pose.Mesh->LockVertexBuffer(0, &data);
    // A false x of 100 is planted in the mesh; as long as it can be read back, the pose has not
    // been rebuilt.
    static_cast<TTangentVertex*>(data)[first].Position.x = 100;
    pose.Mesh->UnlockVertexBuffer();
    // Building another pose in between shows that the remembered position belongs to the pose and
    // not to the model.
    ASSERT_TRUE(model->BuildMesh(other, -1, -1, 7.0f));
    model->BuildMesh(pose, -1, -1, 3.5f);
    // A difference of 0.000005 counts as the same position.
    model->BuildMesh(pose, -1, -1, 3.500005f);
    EXPECT_FLOAT_EQ(MeshPositions(pose)[first].x, 100) << "another figure's pose rebuilds nothing here";
    EXPECT_FLOAT_EQ(MeshPositions(other)[first].x, 7);
    // The position is unchanged, but its fraction 0.5 now lies between frames 3 and 9, which gives
    // 3 + 0.5 * 6 = 6.
    model->BuildMesh(pose, 3, 9, 3.5f);
    EXPECT_FLOAT_EQ(MeshPositions(pose)[first].x, 6) << "other blend frames rebuild: half way from 3 to 9";
    model->BuildMesh(pose, -1, -1, 3.6f);
    EXPECT_FLOAT_EQ(MeshPositions(pose)[first].x, 3.6f);

    // A reload makes every pose anew, even at the same position.
    pose.Mesh->LockVertexBuffer(0, &data);
    static_cast<TTangentVertex*>(data)[first].Position.x = 100;
    pose.Mesh->UnlockVertexBuffer();
    AddModel("test.md2", Ramp(10));
    ASSERT_TRUE(model->LoadFromFile("test.md2"));
    // Position and blend frames are the same as in the last build, so only the reload can cause
    // this one.
    model->BuildMesh(pose, -1, -1, 3.6f);
    EXPECT_FLOAT_EQ(MeshPositions(pose)[first].x, 3.6f);
}

TEST_F(QuakeModelTest, PosesDrawTheWeldedVerticesThroughTheModelsIndices) {
    auto model = Load(Ramp(10));
    TModelPose pose;
    ASSERT_TRUE(model->BuildMesh(pose, -1, -1, 2.0f));
    EXPECT_EQ(pose.Mesh->GetNumVertices(), 4u) << "the ramp's quad shares its diagonal";
    EXPECT_EQ(pose.Mesh->GetNumFaces(), 2u);
    std::vector<uint16_t> indices(6);
    void* data = nullptr;
    pose.Mesh->LockIndexBuffer(D3DLOCK_READONLY, &data);
    // Six 16-bit indices take 12 bytes.
    std::memcpy(indices.data(), data, 12);
    pose.Mesh->UnlockIndexBuffer();
    EXPECT_EQ(indices, model->Indices);
}

TEST_F(QuakeModelTest, ACoarseDrawSendsTheReflectionsCopyOverThePosesOwnVertices) {
    auto model = Load(Sheet(40));
    // These are copies, so the later load into the same model cannot change them.
    const std::vector<uint16_t> shadow = model->CoarseFaces(), reflection = model->ReflectionFaces();
    ASSERT_FALSE(shadow.empty());
    const UINT whole = UINT(model->Header.NumTris), fewer = UINT(reflection.size() / 3);
    EXPECT_LT(shadow.size() / 3, whole / 2);
    EXPECT_LT(reflection.size(), shadow.size()) << "the reflection's grid is the coarser";
    EXPECT_EQ(model->ShadowEdges().FaceCount(), shadow.size() / 3) << "the shadow casts from its own copy";
    TModelPose pose;
    struct Case {
        const char* name;
        bool coarse;
        UINT faces;
    };
    engine->Device->BeginScene();
    // The whole mesh is drawn again after the coarse one to show that the coarse draw leaves
    // nothing behind.
    for (const Case& c :
         {Case{"whole", false, whole}, Case{"coarse", true, fewer}, Case{"whole again", false, whole}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(model->Render(pose, -1, -1, 0, nullptr, 0, c.coarse), int32_t(c.faces));
        ASSERT_FALSE(Device().Draws.empty());
        const TDrawRecord& draw = Device().Draws.back();
        EXPECT_EQ(draw.Call.PrimitiveCount, c.faces);
        IDirect3DVertexBuffer9* vertices = nullptr;
        ASSERT_EQ(pose.Mesh->GetVertexBuffer(&vertices), S_OK);
        EXPECT_EQ(draw.State.Streams[0].Buffer, vertices) << "the pose's own vertices";
        EXPECT_EQ(draw.State.Streams[0].Stride, sizeof(TTangentVertex));
        // GetVertexBuffer adds a reference, which has to be given back here.
        vertices->Release();
    }
    // Two triangles are too few for a coarse copy, so a coarse draw falls back to the whole model.
    // Had the sheet's copy survived, its indices would point past the new pose's four vertices.
    ASSERT_TRUE(model->ReadMD2(testing::WriteMd2(Ramp(2))));
    EXPECT_EQ(model->Render(pose, -1, -1, 0, nullptr, 0, true), 2) << "a new load forgets the old copy";
    EXPECT_EQ(Device().Draws.back().Call.PrimitiveCount, 2u);
    engine->Device->EndScene();
}

TEST_F(QuakeModelTest, TrianglesAtAPosition) {
    auto model = Load(Ramp(3));
    engine::TTriangleArray triangles;
    // GetTriangles treats whole positions differently from BuildMesh: 0 gives frame 1 here, where
    // BuildMesh copies frame 0. A fraction blends the same way in both.
    model->GetTriangles(triangles, 0);
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_FLOAT_EQ(triangles[0].Corners[0].x, 1) << "a whole position gives the next frame";
    model->GetTriangles(triangles, 1.25f);
    EXPECT_FLOAT_EQ(triangles[0].Corners[0].x, 1.25f);
    model->GetTriangles(triangles, 2);
    EXPECT_FLOAT_EQ(triangles[0].Corners[0].x, 2) << "the last frame blends with itself";
}

TEST_F(QuakeModelTest, TransparencyBlendsAndRestoresTheCallersStates) {
    auto model = Load(Ramp(2));
    IDirect3DDevice9* device = engine->Device;
    // The states are first set to values other than those a transparent draw uses, or the check
    // that they are restored would prove nothing.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    device->BeginScene();
    TModelPose pose;
    // Transparency 0.25 becomes a diffuse alpha of 1 - 0.25 = 0.75. The drawn states are taken
    // from the draw's record, because the device has its old ones back by then.
    EXPECT_EQ(model->Render(pose, -1, -1, 0.5f, nullptr, 0.25f), 2);
    device->EndScene();
    ASSERT_FALSE(Device().Draws.empty());
    const TStateValues& drawn = Device().Draws.back().State;
    EXPECT_EQ(drawn.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(drawn.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(drawn.RenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_FLOAT_EQ(drawn.Material.Diffuse.a, 0.75f);
    EXPECT_FLOAT_EQ(drawn.Material.Power, 50) << "the model's own material";
    DWORD value = 0;
    const std::pair<D3DRENDERSTATETYPE, DWORD> restored[] = {{D3DRS_ALPHABLENDENABLE, FALSE},
                                                             {D3DRS_SRCBLEND, D3DBLEND_ONE},
                                                             {D3DRS_DESTBLEND, D3DBLEND_ZERO},
                                                             {D3DRS_ALPHATESTENABLE, FALSE}};
    for (const auto& [state, before] : restored) {
        device->GetRenderState(state, &value);
        EXPECT_EQ(value, before) << "state " << state;
    }
}

TEST_F(QuakeModelTest, LoadsFromDataOrThePackage) {
    std::string bytes = testing::WriteMd2(Ramp(2));
    std::string entry(4, '\0');
    const int32_t size = int32_t(bytes.size());
    // The package entry is put together as a 4-byte size, a zero byte, a name field of 100 bytes
    // and then the model. The name field starts with its length, 10, followed by the characters.
    std::memcpy(entry.data(), &size, 4);
    std::string name(100, '\0');
    name[0] = char(std::strlen("packed.md2"));
    std::memcpy(&name[1], "packed.md2", 10);
    folder.Add("Data/data.pak", entry + '\0' + name + bytes);
    // The directory is read after the package has been written. No loose packed.md2 exists in
    // Data, so the load has to come from the package.
    engine->PakDirectory = engine::ReadPakDirectory(engine::PakFilePath());
    TQuakeModel packed;
    EXPECT_TRUE(packed.LoadFromFile("packed.md2")) << packed.LoadError;
    EXPECT_EQ(packed.FrameCount(), 2);

    TQuakeModel missing;
    EXPECT_FALSE(missing.LoadFromFile("missing.md2"));
    EXPECT_FALSE(missing.Loaded);
}

TEST_F(QuakeModelTest, RefusedAndEmptyFilesDrawNothing) {
    Md2Spec bad = Ramp(2);
    // The model has four vertices, so index 9 is out of range and the whole file is refused.
    bad.Lists[0].Vertices[1].VertexIndex = 9;
    AddModel("bad.md2", bad);
    TQuakeModel refused;
    EXPECT_FALSE(refused.LoadFromFile("bad.md2"));
    EXPECT_EQ(refused.Name, "bad.md2") << "the name is kept";
    EXPECT_EQ(refused.FrameCount(), 0);
    TModelPose pose;
    EXPECT_FALSE(refused.BuildMesh(pose, -1, -1, 0));

    Md2Spec bare = Ramp(3);
    bare.GLCommandsOffset = 0;
    AddModel("bare.md2", bare);
    // Emptied so that only the lines of the next load are compared.
    log.clear();
    TQuakeModel noCommands;
    // A model without draw commands still counts as loaded, unlike the one refused above, and
    // leaves just a line in the log.
    EXPECT_TRUE(noCommands.LoadFromFile("bare.md2"));
    EXPECT_EQ(log, std::vector<std::string>{"No GLCommands found in bare.md2"}) << "one line per model";
}

TEST_F(QuakeModelTest, StateBlocksFollowTheDevice) {
    auto model = Load(Ramp(2));
    EXPECT_NE(model->DrawStateBlock, nullptr);
    // Direct3D 9 cannot reset a device while state blocks exist, so they are released on loss and
    // made again after the reset.
    model->OnLostDevice();
    EXPECT_EQ(model->DrawStateBlock, nullptr);
    EXPECT_EQ(model->SavedStateBlock, nullptr);
    model->OnResetDevice();
    EXPECT_NE(model->SavedStateBlock, nullptr);
}

} // namespace
} // namespace scene
