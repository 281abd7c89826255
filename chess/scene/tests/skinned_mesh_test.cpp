// Skinned .x models on the null device: loading, animation sets and tracks, skinning into
// world space, the combined mesh, part boxes, saving.
#include "mesh_positions.h"
#include "null_engine.h"
#include "scene_testing/x_mesh_text.h"
#include "skinned_model_text.h"

#include "scene/meshes/d3d_object.h"
#include "scene/scene_registration.h"

#include "engine/scene_factories.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace scene {
namespace {

using namespace d3d;
using namespace scene::testing;

// Each test makes its figures through CreateFigure, moves time with Draw and reads the skinned
// vertices back from the combined mesh. A figure is known by its engine index, which is also the
// key to its rest positions.
class SkinnedMeshTest : public NullEngineTest {
protected:
    SkinnedMeshTest() {
        // The folder and the classes must be set before the first CreateXObject, which looks for
        // the model under this folder's Data and builds it through the registered factories.
        os::SetProgramFolder(folder.Path());
        RegisterSceneClasses();
        // A quarter second is exact in binary, so four frames add up to exactly the one second
        // that the Wave set lasts.
        engine.FrameTime = 0.25f;
    }
    ~SkinnedMeshTest() override {
        // The engine goes first, while the factories and the folder its objects were made with are
        // still in place. The temporary folder itself is a member and outlives this body.
        engine.Shutdown();
        engine::SceneFactories() = {};
        os::SetProgramFolder({});
    }

    // A mesh object of a skinned file written with Parts quads; -1 when it does not load.
    int32_t CreateFigure(int Parts, const D3DXVECTOR3& Position = {0, 0, 0}, bool WithBoneFrames = true,
                         bool Textured = false) {
        // A fresh name per figure keeps one model from overwriting another's file within the same
        // test.
        const std::string name = "figure" + std::to_string(next++) + ".x";
        folder.Add("Data/" + name, SkinnedModel(Parts, WithBoneFrames, Textured));
        const int32_t index = engine.CreateXObject(name, Position, {0, 0, 0}, {1, 1, 1}, 5, 2, 0, 1.0f, "");
        // Taken straight after loading, before a draw can move the arm. VertexFrom needs these
        // positions to recognise a vertex later.
        if (index >= 0)
            RestPositions[index] = Positions(index);
        return index;
    }
    // The index must belong to a figure that loaded; the cast result is dereferenced unchecked,
    // which is why the tests assert the index first.
    TD3DObject& Object(int32_t Index) { return *dynamic_cast<TD3DObject*>(engine.XObjects[Index]); }
    TXFile& File(int32_t Index) { return *Object(Index).GetXFile(); }
    TD3DSkinnedMesh& Skinned(int32_t Index) { return *File(Index).GetSkinnedMesh(); }

    // The combined mesh's vertex positions.
    std::vector<D3DXVECTOR3> Positions(int32_t Index) { return MeshPositions(File(Index).GetMesh()); }
    // The track's set as an index into the controller's sets; -1 for none.
    int32_t TrackSet(int32_t Index, int32_t Track) {
        // A track number beyond the controller's tracks throws from at() instead of reading past
        // the end.
        engine::TSMAnimInfo info;
        File(Index).GetAnimationInfo(info);
        return info.Tracks.at(size_t(Track)).SetIndex;
    }
    // Tests look sets up by name because their order in the controller need not be the order in
    // the file. An unknown name gives -1.
    int32_t SetIndexNamed(int32_t Index, const std::string& Name) {
        engine::TSMAnimInfo info;
        File(Index).GetAnimationInfo(info);
        for (size_t i = 0; i < info.Sets.size(); ++i)
            if (info.Sets[i].Name == Name)
                return int32_t(i);
        return -1;
    }
    // The combined mesh's vertex that stood at Rest when the figure was created.
    D3DXVECTOR3 VertexFrom(int32_t Index, const D3DXVECTOR3& Rest) {
        // Finds the vertex by where it stood at rest and returns the one at the same index now, so
        // tests do not depend on the vertex order of the loader. That works as long as animation
        // keeps the order. If two vertices share a rest position, the first is taken.
        const std::vector<D3DXVECTOR3> rest = RestPositions.at(Index), now = Positions(Index);
        for (size_t i = 0; i < rest.size() && i < now.size(); ++i)
            if (std::fabs(rest[i].x - Rest.x) + std::fabs(rest[i].y - Rest.y) +
                    std::fabs(rest[i].z - Rest.z) <
                1e-5f)
                return now[i];
        // This failure does not stop the test; the caller goes on with the zero vector.
        ADD_FAILURE() << "no vertex at rest at " << Rest.x << ", " << Rest.y;
        return {};
    }
    int SimpleObjectCount() {
        int count = 0;
        // Slots can be null, so Count() alone would not give the number of living objects.
        for (int32_t i = 0; i < engine.SimpleObjects.Count(); ++i)
            count += engine.SimpleObjects[i] != nullptr;
        return count;
    }
    // Draws in Frames engine frames of FrameTime each.
    void Draw(int32_t Index, int Frames = 1) {
        for (int i = 0; i < Frames; ++i) {
            // Time moves before the draw because a second draw at the same EngineTime does not
            // advance the animation.
            engine.EngineTime += engine.FrameTime;
            File(Index).Render({});
        }
    }

    os::testing::TempFolder folder;
    int next = 0;
    std::map<int32_t, std::vector<D3DXVECTOR3>> RestPositions;
};

// The tolerance leaves room for rounding in key interpolation and matrix blending.
void ExpectNear(const D3DXVECTOR3& Actual, const D3DXVECTOR3& Expected, const std::string& What) {
    EXPECT_NEAR(Actual.x, Expected.x, 1e-4f) << What;
    EXPECT_NEAR(Actual.y, Expected.y, 1e-4f) << What;
    EXPECT_NEAR(Actual.z, Expected.z, 1e-4f) << What;
}

TEST_F(SkinnedMeshTest, TheAllocatorTakesPlainMeshesAddsNormalsAndGrowsWithTheMaterials) {
    TRef<ID3DXMesh> bare; // one triangle, positions only
    // Without normals in the source, the normals found in the container's mesh must come from the
    // allocator.
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, D3DXMESH_MANAGED, D3DFVF_XYZ, device, bare.Out()), S_OK);
    TRef<ID3DXSkinInfo> skin;
    ASSERT_EQ(D3DXCreateSkinInfoFVF(3, D3DFVF_XYZ, 1, skin.Out()), S_OK);
    // One entry for each edge of the triangle; 0xFFFFFFFF means that no face lies across it.
    const DWORD adjacency[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    CAllocateHierarchy allocator;
    D3DXMESHDATA data;
    data.pMesh = bare.Get();
    D3DXMESHCONTAINER* made = nullptr;

    // With no materials given, the container must still get one: a default with half-grey diffuse
    // and ambient, zero diffuse alpha and no texture, shown as index -1.
    ASSERT_EQ(allocator.CreateMeshContainer("Bare", &data, nullptr, nullptr, 0, adjacency, skin.Get(), &made),
              S_OK);
    auto* container = static_cast<TSkinMeshContainer*>(made);
    EXPECT_STREQ(container->Name, "Bare");
    ASSERT_EQ(container->NumMaterials, 1u);
    EXPECT_FLOAT_EQ(container->pMaterials[0].MatD3D.Diffuse.r, 0.5f);
    EXPECT_FLOAT_EQ(container->pMaterials[0].MatD3D.Diffuse.a, 0.0f);
    EXPECT_FLOAT_EQ(container->pMaterials[0].MatD3D.Ambient.g, 0.5f);
    EXPECT_TRUE(container->OrigMesh->GetFVF() & D3DFVF_NORMAL);
    EXPECT_EQ(skin->GetFVF(), container->OrigMesh->GetFVF());  // the skin reads the layout with normals
    EXPECT_NE(container->MeshData.pMesh, container->OrigMesh); // skinning writes a copy
    EXPECT_EQ(container->TextureIndices, std::vector<int32_t>{-1});
    // Frees the container before the variable is used for the next one; the allocator that made it
    // also destroys it.
    allocator.DestroyMeshContainer(made);

    // 150 materials check that the material and texture lists grow with the count. No skin is
    // passed this time, so OrigMesh, kept for skinned containers, stays null.
    std::vector<D3DXMATERIAL> many(150);
    ASSERT_EQ(
        allocator.CreateMeshContainer("Many", &data, many.data(), nullptr, 150, adjacency, nullptr, &made),
        S_OK);
    container = static_cast<TSkinMeshContainer*>(made);
    EXPECT_EQ(container->NumMaterials, 150u);
    EXPECT_EQ(container->TextureIndices.size(), 150u);
    EXPECT_EQ(container->OrigMesh, nullptr);
    allocator.DestroyMeshContainer(made);

    // The same plain mesh is now labelled progressive, a kind the allocator turns down.
    data.Type = D3DXMESHTYPE_PMESH;
    EXPECT_EQ(
        allocator.CreateMeshContainer("Progressive", &data, nullptr, nullptr, 0, adjacency, nullptr, &made),
        E_FAIL);
    // The variable still held the destroyed container, so the null was written by the failing
    // call.
    EXPECT_EQ(made, nullptr);
}

TEST_F(SkinnedMeshTest, LoadsWithItsSetsAsPlayOnceSetsAndTheLastOnTrackZero) {
    const int32_t figure = CreateFigure(1);
    ASSERT_GE(figure, 0);
    engine::TSMAnimInfo info;
    File(figure).GetAnimationInfo(info);
    ASSERT_EQ(info.Sets.size(), 2u);
    const int32_t wave = SetIndexNamed(figure, "Wave"), lift = SetIndexNamed(figure, "Lift");
    ASSERT_GE(wave, 0);
    ASSERT_GE(lift, 0);
    // The periods, 1 and 2 seconds, are the basis of the frame counts in the tests below: four
    // frames of a quarter second for Wave, eight for Lift.
    EXPECT_DOUBLE_EQ(info.Sets[size_t(wave)].Period, 1.0);
    EXPECT_DOUBLE_EQ(info.Sets[size_t(lift)].Period, 2.0);
    ASSERT_EQ(info.Sets[size_t(wave)].Animations.size(), 1u);
    EXPECT_EQ(info.Sets[size_t(wave)].Animations[0].Name, "Arm");
    ASSERT_EQ(info.Tracks.size(), 2u);
    // Loading puts the last set on track 0 and leaves track 1 empty, so a test that wants Wave has
    // to select it.
    EXPECT_EQ(info.Tracks[0].SetIndex, lift);
    EXPECT_EQ(info.Tracks[1].SetIndex, -1);

    TRef<ID3DXAnimationSet> set;
    ASSERT_EQ(Skinned(figure).AnimController->GetAnimationSet(UINT(wave), set.Out()), S_OK);
    // The loaded set must be of the compressed kind, not merely carry the right name and period.
    EXPECT_NE(dynamic_cast<ID3DXCompressedAnimationSet*>(set.Get()), nullptr);
    // At rest, before any draw, the combined mesh already stands in its pose.
    const std::vector<D3DXVECTOR3> rest = Positions(figure);
    // One part is a single quad, one unit wide and two high, with its lower left corner at the
    // origin.
    ASSERT_EQ(rest.size(), 4u);
    for (const D3DXVECTOR3 corner :
         {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 2, 0), D3DXVECTOR3(1, 2, 0)})
        ExpectNear(VertexFrom(figure, corner), corner, "a corner at rest");
}

TEST_F(SkinnedMeshTest, AFileThatDoesNotLoadOrABoneWithoutItsFrameIsAFailedLoad) {
    EXPECT_EQ(engine.CreateXObject("missing.x", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 5, 2, 0, 1.0f, ""), -1);
    // The third argument leaves out the frames that the bones refer to, so the file is there but
    // the skin cannot be bound.
    EXPECT_EQ(CreateFigure(1, {0, 0, 0}, false), -1);
    // Neither failed load may leave a half-made object in the engine.
    EXPECT_EQ(engine.CountObjects(engine::KIND_XOBJECT), 0);
}

TEST_F(SkinnedMeshTest, TrackAndSetIndexesOutOfRangeChangeNothing) {
    const int32_t figure = CreateFigure(1);
    ASSERT_GE(figure, 0);
    const int32_t wave = SetIndexNamed(figure, "Wave"), lift = SetIndexNamed(figure, "Lift");
    struct Case {
        int32_t Track, Set;
    };
    // Two tracks and two sets make 0 and 1 valid, so -1 and 2 are the nearest values outside on
    // either side. A set of -1 is ignored as well; it does not clear the track.
    for (const Case c : {Case{-1, wave}, Case{2, wave}, Case{0, -1}, Case{0, 2}}) {
        Object(figure).SetTrackAnimationSet(c.Track, c.Set);
        EXPECT_EQ(TrackSet(figure, 0), lift) << c.Track << ", " << c.Set;
        EXPECT_EQ(TrackSet(figure, 1), -1) << c.Track << ", " << c.Set;
    }
    // A valid pair still works, so the checks above do not pass merely because every call is
    // ignored.
    Object(figure).SetTrackAnimationSet(1, wave);
    EXPECT_EQ(TrackSet(figure, 1), wave);
}

TEST_F(SkinnedMeshTest, ASetPlaysOnceAndStopsItsEndKeyChangingNothing) {
    const int32_t figure = CreateFigure(1);
    ASSERT_GE(figure, 0);
    const int32_t wave = SetIndexNamed(figure, "Wave");
    Object(figure).SetTrackAnimationSet(0, wave);
    Draw(figure, 2); // half a second
    // Over its one second Wave carries the upper left corner from x = 0 to x = 2, so half a second
    // puts it at 1.
    ExpectNear(VertexFrom(figure, {0, 2, 0}), {1, 2, 0}, "halfway");
    EXPECT_NEAR(File(figure).GetAnimationProgress(wave), 0.5, 1e-6);
    EXPECT_EQ(Skinned(figure).CallbackHandler->KeysReached, 0);

    Draw(figure, 2);
    const std::vector<D3DXVECTOR3> atEnd = Positions(figure);
    // Two more frames bring the time to exactly 1.0, the end of the set.
    ExpectNear(VertexFrom(figure, {0, 2, 0}), {2, 2, 0}, "upper left at the end");
    // The root leaves this corner at (1, 2, 0) and the arm takes it to (2, 3, 0); equal weights
    // give the mean, (1.5, 2.5, 0).
    ExpectNear(VertexFrom(figure, {1, 2, 0}), {1.5f, 2.5f, 0}, "upper right, half each bone");
    ExpectNear(VertexFrom(figure, {1, 0, 0}), {1, 0, 0}, "lower right, on the root");
    EXPECT_EQ(Skinned(figure).CallbackHandler->KeysReached, 1);

    // Another second and a half: a looping set would move again and reach its end key a second
    // time.
    Draw(figure, 6);
    EXPECT_EQ(Skinned(figure).CallbackHandler->KeysReached, 1);
    const std::vector<D3DXVECTOR3> later = Positions(figure);
    for (size_t i = 0; i < atEnd.size(); ++i)
        ExpectNear(later[i], atEnd[i], "held after the end, vertex " + std::to_string(i));
    EXPECT_DOUBLE_EQ(File(figure).GetAnimationProgress(wave), 1.0);

    // A new track position starts it again.
    File(figure).SetTrackPosition(0, 0.25);
    // The draw adds a quarter second to the new position of 0.25, so the pose is the halfway one.
    Draw(figure);
    ExpectNear(VertexFrom(figure, {0, 2, 0}), {1, 2, 0}, "restarted");
}

TEST_F(SkinnedMeshTest, TheAnimationAdvancesOnceAFrameAndNotInTheMirrorsPass) {
    const int32_t figure = CreateFigure(1);
    ASSERT_GE(figure, 0);
    const int32_t wave = SetIndexNamed(figure, "Wave");
    Object(figure).SetTrackAnimationSet(0, wave);
    Draw(figure);
    // EngineTime has not changed, so this draw must not advance the animation.
    File(figure).Render({}); // the same frame again
    // Here the time is new, so it is the reflection flag alone that keeps the animation still.
    engine.EngineTime += engine.FrameTime;
    engine.RenderFlags = engine::RENDER_REFLECTION;
    File(figure).Render({});
    engine.RenderFlags = 0;
    // Three draws, but one step: 0.25 of the second, which puts the corner at 2 * 0.25 = 0.5.
    EXPECT_NEAR(File(figure).GetAnimationProgress(wave), 0.25, 1e-6);
    ExpectNear(VertexFrom(figure, {0, 2, 0}), {0.5f, 2, 0}, "a quarter of the way");
}

TEST_F(SkinnedMeshTest, AnimationProgressStaysBetweenZeroAndOne) {
    const int32_t figure = CreateFigure(1);
    ASSERT_GE(figure, 0);
    const int32_t lift = SetIndexNamed(figure, "Lift");
    // Twelve frames make three seconds against Lift's two, so the last four run past the end,
    // where the progress must stay at 1. Lift is already on track 0 from loading.
    for (int frame = 0; frame < 12; ++frame) {
        Draw(figure);
        const double progress = File(figure).GetAnimationProgress(lift);
        EXPECT_GE(progress, 0.0) << frame;
        EXPECT_LE(progress, 1.0) << frame;
    }
    EXPECT_DOUBLE_EQ(File(figure).GetAnimationProgress(lift), 1.0);
    // An index without a set reads as 0, the same value as a set that has not begun.
    for (int32_t bad : {-1, 2, 100})
        EXPECT_EQ(File(figure).GetAnimationProgress(bad), 0.0) << bad;
}

TEST_F(SkinnedMeshTest, APausedMeshDrawsWithItsAnimationStanding) {
    const int32_t figure = CreateFigure(1);
    ASSERT_GE(figure, 0);
    Object(figure).SetTrackAnimationSet(0, SetIndexNamed(figure, "Wave"));
    Draw(figure);
    const std::vector<D3DXVECTOR3> before = Positions(figure);
    const float armBefore = VertexFrom(figure, {0, 2, 0}).x;
    File(figure).SetAnimationPaused(true);
    auto* null = static_cast<TNullDevice*>(device);
    const size_t draws = null->Draws.size();
    device->BeginScene();
    // Three quarters of a second pass on the engine's clock while the figure is paused; the draws
    // must go on, but the pose must not change.
    Draw(figure, 3);
    device->EndScene();
    EXPECT_GT(null->Draws.size(), draws);
    const std::vector<D3DXVECTOR3> after = Positions(figure);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        ExpectNear(after[i], before[i], "paused, vertex " + std::to_string(i));
    File(figure).SetAnimationPaused(false);
    Draw(figure);
    // The corner stood at x = 0.5 before the pause. The check asks for clear movement and does not
    // fix how far the first frame goes.
    EXPECT_GT(VertexFrom(figure, {0, 2, 0}).x, armBefore + 0.1f);
}

TEST_F(SkinnedMeshTest, ThreeSkinnedPartsMakeOneCombinedMeshInWorldSpace) {
    const int32_t figure = CreateFigure(3, {10, 0, 5});
    ASSERT_GE(figure, 0);
    Draw(figure);
    const std::vector<D3DXVECTOR3> positions = Positions(figure);
    // Three quads of four vertices each, joined in one mesh.
    ASSERT_EQ(positions.size(), 12u);
    for (const D3DXVECTOR3& p : positions) {
        EXPECT_GE(p.x, 10.0f);
        EXPECT_LE(p.x, 15.0f + 2.0f); // the parts span 0..5 in x, the arm may reach 2 further
        EXPECT_FLOAT_EQ(p.z, 5.0f);
    }
    EXPECT_EQ(Skinned(figure).MeshCount, 3);
    // The object's matrices are the identity; its box is the combined mesh's.
    TD3DObject& object = Object(figure);
    // The vertices already contain the object's position, so a translation in the world matrix
    // would move them a second time.
    EXPECT_FLOAT_EQ(object.WorldMatrix._41, 0.0f);
    EXPECT_GE(object.WorldBox.Min.x, 10.0f - 1e-4f);
    EXPECT_NEAR(object.WorldBox.Min.z, 5.0f, 1e-4f);

    // A ray at the middle part hits it; one beside the figure does not.
    float u = 0, v = 0, distance = 0;
    D3DXVECTOR3 hit;
    int32_t frame = 0;
    // The object stands at x = 10, so 12.5 falls on the middle part. All vertices lie in the plane
    // z = 5, which gives the distance of 5 from a start at z = 0.
    EXPECT_TRUE(object.IntersectRay({12.5f, 0.5f, 0}, {12.5f, 0.5f, 10}, u, v, distance, hit, frame, 0));
    EXPECT_NEAR(distance, 5.0f, 1e-4f);
    EXPECT_FALSE(object.IntersectRay({30, 0.5f, 0}, {30, 0.5f, 10}, u, v, distance, hit, frame, 0));

    // Moving the object moves the skinned vertices at once.
    object.SetPosition({20, 0, 5});
    // There is no Draw in between: SetPosition itself has to skin the mesh again and refresh the
    // box.
    EXPECT_GE(Positions(figure)[0].x, 20.0f - 1e-4f);
    EXPECT_GE(object.WorldBox.Min.x, 20.0f - 1e-4f);
}

TEST_F(SkinnedMeshTest, SkinnedPartsWearTheirOwnTexturesAndPlainOnesTheOverrideWithoutAnEffect) {
    folder.Add("Textures/skin.bmp", SolidBmp(0xFF0000));
    folder.Add("Textures/arm.bmp", SolidBmp(0x00FF00));
    folder.Add("Textures/over.bmp", SolidBmp(0x0000FF));
    const int32_t figure = CreateFigure(1, {0, 0, 0}, true, true);
    ASSERT_GE(figure, 0);
    // The draws are compared by texture pointer, so asking for a name again has to give the
    // texture that is already loaded.
    auto texture = [&](const char* Name) {
        return engine.Textures[engine.GetTexture(Name, false, 0)]->Texture;
    };
    TD3DObject& object = Object(figure);
    File(figure).SetAnimationPaused(true); // the arm stays at (0, 2, 0)
    engine.RenderFlags = 2;                // no frustum culling
    auto* null = static_cast<TNullDevice*>(device);
    struct Case {
        const char* Override;
        const char *Skinned, *Plain;
    };
    // An override replaces the texture of the plain hand, while the skinned quad keeps its own.
    for (const Case& c : {Case{nullptr, "skin.bmp", "arm.bmp"}, Case{"over.bmp", "skin.bmp", "over.bmp"}}) {
        SCOPED_TRACE(c.Override ? c.Override : "no override");
        // -1 stands for no override.
        object.SetTexture(c.Override ? engine.GetTexture(c.Override, false, 0) : -1);
        null->Draws.clear();
        device->BeginScene();
        object.Render();
        device->EndScene();
        ASSERT_EQ(null->Draws.size(), 2u);
        // The records are told apart by triangle count, so the order in which the parts are drawn
        // does not matter.
        for (const TDrawRecord& draw : null->Draws) {
            const bool skinned = draw.Call.PrimitiveCount == 2; // the quad; the hand is one triangle
            EXPECT_EQ(draw.State.Textures[0], texture(skinned ? c.Skinned : c.Plain)) << skinned;
            // Skinned vertices are in world space; the hand stands at its frame.
            EXPECT_FLOAT_EQ(draw.State.Transform(D3DTS_WORLD)._42, skinned ? 0.0f : 2.0f);
        }
    }
}

TEST_F(SkinnedMeshTest, WithAnEffectEveryContainerDrawsThroughItsTechnique) {
    // The effect file has to be in the Shader folder before AddEffect asks for its technique.
    folder.Add("Shader/wave.fx",
               "technique Glow { pass P0 { vertex { void main() { gl_Position = POSITION; } }\n"
               "fragment { void main() { fragColor = vec4(1.0); } } } }\n");
    const int32_t figure = CreateFigure(2, {0, 0, 0}, true, true);
    ASSERT_GE(figure, 0);
    TD3DObject& object = Object(figure);
    ASSERT_TRUE(object.AddEffect(0, "Glow"));
    engine.RenderFlags = 2;
    auto* null = static_cast<TNullDevice*>(device);
    null->Draws.clear();
    device->BeginScene();
    EXPECT_GT(object.Render(), 0);
    device->EndScene();
    ASSERT_EQ(null->Draws.size(), 3u); // two skinned quads and the plain hand
    for (const TDrawRecord& draw : null->Draws) {
        // Fatal, because the next line dereferences the effect and a draw by the fixed path has
        // none.
        ASSERT_TRUE(draw.Effect);
        EXPECT_EQ(draw.Effect->Technique, "Glow");
    }
}

TEST_F(SkinnedMeshTest, PartBoxesExistOnlyWhileTheBoxIsShownAndTakeNoPick) {
    const int32_t figure = CreateFigure(3);
    ASSERT_GE(figure, 0);
    Draw(figure);
    EXPECT_EQ(SimpleObjectCount(), 0);
    TD3DObject& object = Object(figure);
    engine.RenderFlags = 2; // no frustum culling
    object.ShowBoundingBox(true);
    // Counted after the object's own box is made, so the three boxes added by the draw are those
    // of the parts.
    const int before = SimpleObjectCount(); // the object's own box
    object.Render();
    EXPECT_EQ(SimpleObjectCount(), before + 3);
    for (int32_t i = 0; i < engine.SimpleObjects.Count(); ++i) {
        if (engine::TSimpleObj* box = engine.SimpleObjects[i]) {
            EXPECT_FALSE(box->Pickable) << i;
        }
    }
    object.Render();
    // A second draw with the same count shows that the part boxes are kept between frames.
    EXPECT_EQ(SimpleObjectCount(), before + 3); // refitted, not made again
    object.ShowBoundingBox(false);
    // The count is read after another draw, since the part boxes are handled while the object is
    // drawn.
    object.Render();
    EXPECT_EQ(SimpleObjectCount(), 0);
}

TEST_F(SkinnedMeshTest, SavesFramesAsTheyStandWithTheLoadedMeshesAndLoadsAgain) {
    const int32_t figure = CreateFigure(2);
    ASSERT_GE(figure, 0);
    Object(figure).SetTrackAnimationSet(0, SetIndexNamed(figure, "Wave"));
    // Three quarters of a second into Wave, so the saved frames differ from the rest pose and a
    // file holding that one would fail below.
    Draw(figure, 3);
    // Saved under Data because CreateXObject looks there for the name it is given.
    const std::string saved = folder.Path() + "/Data/saved.x";
    ASSERT_TRUE(File(figure).SaveToFile(saved));
    const int32_t again = engine.CreateXObject("saved.x", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 5, 2, 0, 1.0f, "");
    ASSERT_GE(again, 0);
    engine::TSMAnimInfo info;
    File(again).GetAnimationInfo(info);
    // Both sets must survive the save, including Lift, which was on no track at that moment.
    ASSERT_EQ(info.Sets.size(), 2u);
    EXPECT_GE(SetIndexNamed(again, "Wave"), 0);
    EXPECT_GE(SetIndexNamed(again, "Lift"), 0);
    // The frames are saved as they stand, the meshes as they were loaded: the reloaded
    // figure takes the pose the original had.
    const std::vector<D3DXVECTOR3> posed = Positions(figure), reloaded = Positions(again);
    // The reloaded figure has not been drawn, so its pose comes from the saved frames and not from
    // an animation step. Comparing by index also requires the vertex order to survive saving and
    // loading.
    ASSERT_EQ(reloaded.size(), posed.size());
    for (size_t i = 0; i < posed.size(); ++i)
        ExpectNear(reloaded[i], posed[i], "vertex " + std::to_string(i));
    // A save into a folder that does not exist fails.
    EXPECT_FALSE(File(figure).SaveToFile(folder.Path() + "/missing/dir/x.x"));
}

} // namespace
} // namespace scene
