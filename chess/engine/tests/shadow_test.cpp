// The engine's stencil shadows on the null device: a render object's volume for its light,
// the darkening quad through the device's life, and the shadowed frame's draws and states.
#include "engine/engine.h"
#include "scene_fakes.h"
#include "shadow_geometry.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace engine {
namespace {

using namespace d3d;
using testing::TShadowGeometry;

// A mesh object that casts from a flat square one unit wide lying on its position, and
// draws nothing itself. Its box reaches half a unit down, as if it stood on a foot: a flat
// box over nothing would hide its volume from an eye above it.
struct Caster : TD3DObject {
    // FlatSquare(0.5f, 0) is given half the width at height 0. The object's index defaults to 0
    // because a caster outside the engine's list needs no slot.
    explicit Caster(int32_t index = 0)
        : TD3DObject(index, KIND_XOBJECT), geometry(testing::FlatSquare(0.5f, 0)) {
        LocalBox = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.01f, 0.5f}};
        // The box was written directly, so the matrix update must follow it. The tests repeat this
        // order whenever they change LocalBox without moving the object afterwards.
        UpdateMatrix();
    }
    int32_t Render() override { return 0; }
    // Returns whether the build went through, not whether there is a volume: with a light that is
    // switched off it is true while ShadowVolumes ends up empty. Tests therefore look at Volume()
    // as well.
    bool CastsShadow() override {
        ++casts;
        return BuildShadowVolume(geometry.Vertices.data(), geometry.Indices.data(), geometry.Stride,
                                 int32_t(geometry.Faces()));
    }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, int32_t&,
                      uint8_t) override {
        return false;
    }
    int32_t GetXFileIndex() override { return -1; }

    // The object keeps ownership. A later build may drop the volume, so fetch the pointer again
    // after each CastsShadow call instead of holding it.
    TD3DShadowVolume* Volume() const { return ShadowVolumes.empty() ? nullptr : ShadowVolumes[0].get(); }

    TShadowGeometry geometry;
    int casts = 0;
};

// The same square with its edges found once, as the scene's meshes keep them.
struct EdgeCaster : Caster {
    // The base part is constructed first, so geometry is already filled when the edges are taken
    // from its indices.
    EdgeCaster() : edges(geometry.Indices.data(), geometry.Faces()) {}
    // Hands over the kept edges in place of the index list and face count, which takes the other
    // BuildShadowVolume overload.
    bool CastsShadow() override {
        ++casts;
        return BuildShadowVolume(geometry.Vertices.data(), geometry.Stride, edges);
    }
    TShadowEdges edges;
};

class ShadowTest : public ::testing::Test {
protected:
    // The engine goes before the backend its device came from. Resetting it here also destroys the
    // fakes it owns while the journal they were built on still exists: members are destroyed in
    // reverse order, so the journal would otherwise go first.
    ~ShadowTest() override {
        engine.reset();
        InstallDirect3DBackend({});
    }
    // The config is handed over when the backend is installed, so a test that changes the caps
    // must do so before calling this. The global Engine is set ahead of InitDevice, so that
    // anything there going through it finds this engine. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    TEngine& Start() {
        InstallNullBackend(config);
        engine = std::make_unique<TEngine>();
        Engine = engine.get();
        engine->InitDevice(nullptr);
        EXPECT_TRUE(engine->DeviceReady);
        return *engine;
    }
    // An effect light of the given reach above the origin.
    int32_t AddLight(const D3DXVECTOR3& at, float radius = 10, int32_t type = 1) {
        const D3DCOLORVALUE white{1, 1, 1, 1};
        // Type 1 is Direct3D's point light, which has to reach the object with its radius. Type 3
        // is the directional light, for which a test sets Direction afterwards.
        return engine->AddEffectLight(at, white, white, white, radius, radius, radius, type);
    }
    Caster& AddCaster() {
        // The count is read before the append, so the index equals the object's slot. The list
        // holds pointers, so the returned reference stays good when further casters are added.
        engine->XObjects.Append(std::make_unique<Caster>(engine->XObjects.Count()));
        return *static_cast<Caster*>(engine->XObjects[engine->XObjects.Count() - 1]);
    }
    // Stands the caster, one unit tall, at `at` over the engine's floor at -5 and builds its
    // volume: the height where the volume ends, NaN without one.
    float VolumeEndAt(Caster& caster, const D3DXVECTOR3& at) {
        // The box is written before SetPosition so that the move works with the new extent. It
        // reaches from 0 to 1, which puts the caster's bottom exactly at at.y.
        caster.LocalBox = {{-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}};
        caster.SetPosition(at);
        engine->ShadowFloorSet = true;
        engine->ShadowFloor = -5;
        // Setting the same position again does not mark the shadow dirty, yet the light or the
        // surfaces around may have changed between cases, so the rebuild is forced.
        caster.ShadowDirty = true;
        // NaN compares unequal to everything, so a missing volume fails the caller's EXPECT_NEAR
        // instead of passing for some height.
        if (!caster.CastsShadow() || !caster.Volume())
            return std::nanf("");
        // The world's plane y = floor in the caster's coordinates (it is only moved).
        EXPECT_EQ(caster.Volume()->Floor.b, 1.0f);
        // With b = 1 the plane is y + d = 0, so the end lies at -d in the caster's coordinates.
        // For a caster at y = 1 and d = 0.02 that is 1 - 0.02 = 0.98 in the world.
        return at.y - caster.Volume()->Floor.d;
    }
    TNullDevice& Device() { return *static_cast<TNullDevice*>(engine->Device); }
    // Reads what the device holds now. The states a draw was made with are in its record,
    // Device().Draws[i].State, and may have been put back since.
    DWORD RenderState(D3DRENDERSTATETYPE state) {
        DWORD value = 0;
        engine->Device->GetRenderState(state, &value);
        return value;
    }

    TAdapterConfig config;
    std::unique_ptr<TEngine> engine;
    testing::Journal journal;
};

// ---- the render object's volume

TEST_F(ShadowTest, OnlyALightThatIsOnAndReachesTheObjectLeavesAVolume) {
    struct Case {
        const char* name;
        int32_t shadowLight;
        bool enabled;
        float radius;
        size_t volumes;
    };
    // The range of 2 falls short because the light is at y = 3 and the box's top at 0.01, 2.99
    // below it. Index 5 is in neither list because there is one effect light and no light object.
    const Case cases[] = {
        {"light on, in reach", 0, true, 10, 1},         {"light switched off", 0, false, 10, 0},
        {"range ends short of the box", 0, true, 2, 0}, {"no shadow light", -1, true, 10, 0},
        {"index in neither list", 5, true, 10, 0},
    };
    Start();
    AddLight({0, 3, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caster caster;
        // Each case starts from a caster that already has a volume, so that a count of 0 shows the
        // volume was removed and not merely never built.
        ASSERT_TRUE(caster.CastsShadow()) << "a first volume with the light in reach";
        ASSERT_EQ(caster.ShadowVolumes.size(), 1u);
        engine->EffectLights[0].Enabled = c.enabled;
        engine->EffectLights[0].Radius = c.radius;
        caster.Lights[0] = c.shadowLight;
        caster.ShadowDirty = true;
        EXPECT_TRUE(caster.CastsShadow());
        EXPECT_EQ(caster.ShadowVolumes.size(), c.volumes);
        EXPECT_FALSE(caster.ShadowDirty);
        if (c.volumes) {
            EXPECT_TRUE(caster.Volume()->Visible);
        }
        // The light is shared by the cases, and the next one needs it on and in reach for its
        // first volume.
        engine->EffectLights[0].Enabled = true;
        engine->EffectLights[0].Radius = 10;
    }
}

TEST_F(ShadowTest, AShellAroundBothItsLightAndTheEyeCastsNoVolume) {
    Start();
    AddLight({0, 3, 0}, 50);
    // A room's shell: its box from -10 to 10, up to y = 8, around the light.
    Caster& shell = AddCaster();
    shell.LocalBox = {{-10, 0, -10}, {10, 8, 10}};
    shell.UpdateMatrix();
    struct Case {
        const char* name;
        D3DXVECTOR3 eye, light;
        size_t volumes;
    };
    // The shell spans z from -10 to 10 and ends at y = 8. An eye at z = -8 is inside and one at
    // -30 outside; a light at y = 3 is inside and one at 12 above it. One of the two being outside
    // is enough to keep the volume.
    for (const Case& c :
         {Case{"eye and light inside", {0, 5, -8}, {0, 3, 0}, 0},
          Case{"eye outside", {0, 5, -30}, {0, 3, 0}, 1}, Case{"light outside", {0, 5, -8}, {0, 12, 0}, 1}}) {
        SCOPED_TRACE(c.name);
        const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
        // The build takes the eye from the engine's view matrix, so placing the eye means writing
        // that matrix before CastsShadow.
        D3DXMatrixLookAtLH(&engine->ViewMatrix, &c.eye, &at, &up);
        engine->EffectLights[0].Position = c.light;
        shell.ShadowDirty = true;
        EXPECT_TRUE(shell.CastsShadow());
        EXPECT_EQ(shell.ShadowVolumes.size(), c.volumes);
    }
}

// Differs from a light that is off or out of reach: there the call returns true and removes the
// volume, while with both light lists empty it returns false and leaves the old volume in place.
TEST_F(ShadowTest, WithoutAnyLightTheBuildFailsAndKeepsTheVolume) {
    Start();
    AddLight({0, 3, 0});
    Caster caster;
    ASSERT_TRUE(caster.CastsShadow());
    engine->EffectLights.clear();
    EXPECT_FALSE(caster.CastsShadow());
    EXPECT_EQ(caster.ShadowVolumes.size(), 1u);
}

TEST_F(ShadowTest, AnIndexBeyondTheEffectLightsReadsTheLightObjects) {
    Start();
    // No effect light is added, so the caster's light index already lies past that list and the
    // first light object is used.
    engine->LightObjects.Append(std::make_unique<testing::FakeLight>(journal, "lamp"));
    TD3DLight& lamp = *engine->LightObjects[0];
    lamp.Position = {0, 4, 0};
    lamp.Light.Range = 10;
    lamp.Enabled = true;
    Caster caster;
    ASSERT_TRUE(caster.CastsShadow());
    ASSERT_NE(caster.Volume(), nullptr);
    EXPECT_PRED2(Vec3Equal, caster.Volume()->LastLight, D3DXVECTOR3(0, 4, 0));
    lamp.Enabled = false;
    // ShadowDirty is not set here: switching the lamp off has to be noticed on the next call even
    // though neither the object nor the light moved.
    caster.CastsShadow();
    EXPECT_EQ(caster.Volume(), nullptr);
}

TEST_F(ShadowTest, MovingIntoTheLightsRangeBuildsTheVolumeAgain) {
    Start();
    AddLight({0, 3, 0}, 4);
    Caster caster;
    // Twenty units away against a range of 4 leaves no volume. At x = 1 the box comes within about
    // 3.03 of the light, and the light minus the position is (0, 3, 0) - (1, 0, 0) = (-1, 3, 0).
    caster.SetPosition({20, 0, 0});
    caster.CastsShadow();
    EXPECT_EQ(caster.Volume(), nullptr);
    caster.SetPosition({1, 0, 0});
    caster.CastsShadow();
    ASSERT_NE(caster.Volume(), nullptr);
    EXPECT_PRED2(Vec3Equal, caster.Volume()->LastLight, D3DXVECTOR3(-1, 3, 0))
        << "the light in object coordinates";
    EXPECT_EQ(caster.Volume()->World._41, 1.0f);
}

TEST_F(ShadowTest, AMoveForcesTheRebuildThatASmallLightStepWouldNot) {
    Start();
    AddLight({0, 3, 0});
    Caster caster;
    caster.CastsShadow();
    ASSERT_NE(caster.Volume(), nullptr);

    // So small a step of the light is ignored, and LastLight keeps the position the volume was
    // built with.
    engine->EffectLights[0].Position = {0.001f, 3, 0};
    caster.CastsShadow();
    EXPECT_PRED2(Vec3Equal, caster.Volume()->LastLight, D3DXVECTOR3(0, 3, 0))
        << "kept: the light moved 0.001";

    // The object moves by the same tiny amount, but SetPosition marks the shadow dirty. The
    // rebuild then takes in both offsets: x = 0.001 from the light's earlier step and z = -0.001
    // from the object's move.
    caster.SetPosition({0, 0, 0.001f});
    EXPECT_TRUE(caster.ShadowDirty);
    caster.CastsShadow();
    EXPECT_FALSE(caster.ShadowDirty);
    EXPECT_NEAR(caster.Volume()->LastLight.x, 0.001f, 1e-6f) << "rebuilt: the object moved";
    EXPECT_NEAR(caster.Volume()->LastLight.z, -0.001f, 1e-6f);
}

TEST_F(ShadowTest, AVolumeFromKeptEdgesIsBuiltAgainOnlyWhenTheObjectOrTheLightMoves) {
    Start();
    AddLight({0, 3, 0});
    EdgeCaster caster;
    ASSERT_TRUE(caster.CastsShadow());
    struct Step {
        const char* name;
        std::function<void()> change;
        bool rebuilt;
    };
    // The steps run in order on one caster and one light, each starting from the state the last
    // one left. The final step is small only because the light already stands at (1, 3, 0), so the
    // order matters.
    const Step steps[] = {
        {"another frame", [] {}, false},
        {"the light moves",
         [&] {
             engine->EffectLights[0].Position = {1, 3, 0};
         },
         true},
        {"another frame", [] {}, false},
        {"the object moves",
         [&] {
             caster.SetPosition({0.5f, 0, 0});
         },
         true},
        {"the same position again",
         [&] {
             caster.SetPosition({0.5f, 0, 0});
         },
         false},
        {"the object turns",
         [&] {
             caster.SetRotation({0, 0.5f, 0});
         },
         true},
        {"the light moves less than a hundredth",
         [&] {
             engine->EffectLights[0].Position = {1.001f, 3, 0};
         },
         false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_NE(caster.Volume(), nullptr);
        // Held, so that a new mesh cannot be given the old one's address.
        ID3DXMesh* before = caster.Volume()->Mesh;
        ASSERT_NE(before, nullptr);
        before->AddRef();
        // ShadowDirty is left alone here, so whether a new mesh is built depends on what the step
        // itself did.
        step.change();
        EXPECT_TRUE(caster.CastsShadow());
        EXPECT_EQ(caster.Volume()->Mesh != before, step.rebuilt);
        before->Release();
    }
}

TEST_F(ShadowTest, ADirectionalLightCastsFromFarBackAlongItsDirectionAndAlwaysReaches) {
    Start();
    // A radius of 0 would reach nothing as a point light, which shows that the range is not looked
    // at for a directional one.
    AddLight({0, 0, 0}, 0, 3);
    // The length of 2 is deliberate in its effect: the light still ends up 10000 back, not 20000,
    // so the direction's length does not count.
    engine->EffectLights[0].Direction = {0, -2, 0};
    Caster caster;
    caster.SetPosition({50, 0, 50});
    caster.CastsShadow();
    ASSERT_NE(caster.Volume(), nullptr);
    const D3DXVECTOR3 light = caster.Volume()->LastLight;
    EXPECT_NEAR(light.x, 0, 1e-3f);
    // The distance is measured from the middle of the world box. That middle is at y = (-0.5 +
    // 0.01) / 2 = -0.245, so the light is expected at 9999.755. Its x and z are 0 because it
    // stands straight above the object, wherever that is.
    EXPECT_NEAR(light.y, 10000 + (caster.WorldBox.Min.y + caster.WorldBox.Max.y) / 2, 1e-2f);
    EXPECT_NEAR(light.z, 0, 1e-3f);
}

TEST_F(ShadowTest, RenderShadowVolumeDrawsOnlyWhatCasts) {
    Start();
    AddLight({0, 3, 0});
    Caster caster;
    caster.SetPosition({1, 0, 2});
    // Direct3D takes draw calls between BeginScene and EndScene, and RenderShadowVolume is called
    // here directly, without the engine's Render around it.
    engine->Device->BeginScene();
    struct Case {
        const char* name;
        bool shadowsOn, castShadow, visible;
        int32_t drawn;
    };
    // The casting case comes last, so that its single draw is still recorded for the checks after
    // the loop.
    for (const Case& c : {Case{"shadows off", false, true, true, 0}, Case{"casts none", true, false, true, 0},
                          Case{"hidden", true, true, false, 0}, Case{"casting", true, true, true, 8}}) {
        SCOPED_TRACE(c.name);
        engine->ShadowsOn = c.shadowsOn;
        caster.CastShadow = c.castShadow;
        caster.Visible = c.visible;
        // The records add up across calls; clearing them makes the count belong to this case.
        Device().ClearRecords();
        EXPECT_EQ(caster.RenderShadowVolume(), c.drawn) << "four corners and their far points";
        EXPECT_EQ(Device().Draws.size(), c.drawn ? 1u : 0u);
    }
    ASSERT_EQ(Device().Draws.size(), 1u);
    EXPECT_EQ(Device().Draws[0].State.Transform(D3DTS_WORLD)._43, 2.0f);

    caster.Wireframe = true;
    Device().ClearRecords();
    caster.RenderShadowVolume();
    ASSERT_EQ(Device().Draws.size(), 1u);
    // The draw's record has the wireframe fill, while the device is back at solid fill afterwards,
    // so the setting does not leak into later draws.
    EXPECT_EQ(Device().Draws[0].State.RenderState(D3DRS_FILLMODE), DWORD(D3DFILL_WIREFRAME));
    EXPECT_EQ(RenderState(D3DRS_FILLMODE), DWORD(D3DFILL_SOLID));
    engine->Device->EndScene();
}

TEST_F(ShadowTest, TheVolumeEndsJustBelowWhatTheCasterStandsOn) {
    Start();
    AddLight({0, 5, 0});
    // A caster one unit tall standing at y = 1, on a board eight wide whose top is y = 1
    // unless a case moves it; the engine's floor lies far below. A flat board (thin for its
    // width) is the cover that may hide the volume's end.
    Caster& board = AddCaster();
    Caster& caster = AddCaster();
    // Casting from its base, it does so from a twentieth of its height above the board's top
    // (or its own bottom, the higher), wherever it stands on the board.
    caster.ShadowFromBase = true;
    const float none = std::nanf("");
    struct Case {
        const char* name;
        float boardTop, boardThickness;
        D3DXVECTOR3 at;
        bool boardVisible;
        float floor;
        bool covered;
        float base;
    };
    // The volume ends 0.02 below the lower of the board's top and the caster's bottom, and the
    // base lies 0.05 above the higher of them. Sunk in, with the top at 1.2 and the bottom at 1,
    // that gives 0.98 and 1.25. A board reaching 0.5 up the caster is not taken as its support, so
    // the engine's floor at -5 is used as it stands.
    for (const Case& c :
         {Case{"standing on the board", 1, 1, {0, 1, 0}, true, 0.98f, false, 1.05f},
          Case{"standing on a flat board", 1, 0.2f, {0, 1, 0}, true, 0.98f, true, 1.05f},
          Case{"sunk a little into the board", 1.2f, 0.2f, {0, 1, 0}, true, 0.98f, true, 1.25f},
          Case{"hovering over the board", 1, 0.2f, {0, 1.2f, 0}, true, 0.98f, true, 1.25f},
          Case{"the board reaching far up", 1.5f, 0.2f, {0, 1, 0}, true, -5, false, none},
          Case{"beside the board", 1, 0.2f, {6, 1, 0}, true, -5, false, none},
          Case{"the board hidden", 1, 0.2f, {0, 1, 0}, false, -5, false, none}}) {
        SCOPED_TRACE(c.name);
        // Changing the board does not mark the caster's shadow dirty; VolumeEndAt does that before
        // it builds.
        board.LocalBox = {{-4, c.boardTop - c.boardThickness, -4}, {4, c.boardTop, 4}};
        board.Visible = c.boardVisible;
        board.UpdateMatrix();
        EXPECT_NEAR(VolumeEndAt(caster, c.at), c.floor, 1e-5f);
        // A base plane whose b is 0 stands for no base, and a cover whose Min.x is greater than
        // its Max.x for no cover.
        const D3DXPLANE& base = caster.Volume()->Base;
        if (std::isnan(c.base)) {
            EXPECT_EQ(base.b, 0.0f) << "no base";
        } else {
            EXPECT_EQ(base.b, 1.0f);
            EXPECT_NEAR(c.at.y - base.d, c.base, 1e-5f);
        }
        const TBoundBox& cover = caster.Volume()->Cover;
        if (c.covered) {
            EXPECT_EQ(cover.Min, board.WorldBox.Min);
            EXPECT_EQ(cover.Max, board.WorldBox.Max);
        } else {
            EXPECT_GT(cover.Min.x, cover.Max.x) << "no cover";
        }
    }
}

TEST_F(ShadowTest, AShadowPastTheBoardsEdgeEndsUnderTheNearestSurfaceThatCatchesIt) {
    Start();
    // A board four wide with its top at y = 1 on a stand six wide with its top at 0.5, on a
    // rug that need not cover its box (a round one) on a room's floor whose top is at -4,
    // beside a bench whose back reaches up to -2 (its seat, lower, need not cover its box
    // either); the engine's floor lies at -5. The caster, one unit tall, stands near the
    // board's edge, and its shadow runs past that edge.
    Caster& board = AddCaster();
    board.LocalBox = {{-2, 0.8f, -2}, {2, 1, 2}};
    Caster& stand = AddCaster();
    stand.LocalBox = {{-3, -4, -3}, {3, 0.5f, 3}};
    Caster& bench = AddCaster();
    bench.LocalBox = {{0.5f, -4, -10}, {10, -2, 10}};
    Caster& rug = AddCaster();
    // Were the rug taken for the floor, the volume would end at -3.92 and miss the room's floor
    // wherever a round rug leaves it bare.
    rug.LocalBox = {{-15, -4, -15}, {15, -3.9f, 15}};
    Caster& room = AddCaster();
    room.LocalBox = {{-20, -4.5f, -20}, {20, -4, 20}};
    for (Caster* part : {&board, &stand, &bench, &rug, &room})
        part->UpdateMatrix();
    Caster& caster = AddCaster();
    struct Case {
        const char* name;
        D3DXVECTOR3 light;
        float floor;
        bool covered; // by the flat board's top
    };
    // The caster's top outer edge is at x = 1.7, y = 2. From a light at (0, 5, 0) its shadow
    // reaches x = 1.7 * 4 / 3 = 2.27 at the board's height, past 2, and 2.55 at the stand's,
    // within 3. From (0, 3, 0) it reaches 4.25 at the stand's height, past it, and 11.9 at the
    // room's floor. From (1.2, 5, 0) it stays on the board at 1.87.
    for (const Case& c :
         {Case{"onto the stand", {0, 5, 0}, 0.48f, false},
          Case{"past the stand, over the bench and the rug to the floor", {0, 3, 0}, -4.02f, false},
          Case{"within the board", {1.2f, 5, 0}, 0.98f, true}}) {
        SCOPED_TRACE(c.name);
        // The list is emptied so that the case's light takes the first place again, the one the
        // caster casts from.
        engine->EffectLights.clear();
        AddLight(c.light, 100);
        EXPECT_NEAR(VolumeEndAt(caster, {1.2f, 1, 0}), c.floor, 1e-5f);
        const TBoundBox& cover = caster.Volume()->Cover;
        EXPECT_EQ(cover.Min.x <= cover.Max.x, c.covered);
    }
}

// A landscape over [-10, 10] on x and z whose box reaches far above its casters: a rise
// with its ground at y = 0.5 over |x| <= 2, at 0 elsewhere.
struct RiseTerrain : testing::FakeTerrain {
    explicit RiseTerrain(testing::Journal& journal) : FakeTerrain(journal, "rise", 0, KIND_TERRAIN) {
        WorldBox = {{-10, -1, -10}, {10, 20, 10}};
    }
    bool LowestGround(float& Height, float MinX, float MinZ, float MaxX, float MaxZ) const override {
        // The rectangle must lie wholly on the landscape, edges included. Otherwise the answer is
        // false and Height is left untouched.
        if (MinX < -10 || MinZ < -10 || MaxX > 10 || MaxZ > 10)
            return false;
        // The lowest ground is 0.5 only when the whole rectangle is on the rise. For x from 1 to 3
        // the lowest is 0 while GroundRange gives 0.5 as the highest.
        Height = MinX >= -2 && MaxX <= 2 ? 0.5f : 0.0f;
        return true;
    }
    bool GroundRange(float& Lowest, float& Highest, float MinX, float MinZ, float MaxX,
                     float MaxZ) const override {
        if (!LowestGround(Lowest, MinX, MinZ, MaxX, MaxZ))
            return false;
        // Touching the rise is enough for the highest ground, unlike for the lowest. The bounds
        // were already checked by LowestGround.
        Highest = MaxX >= -2 && MinX <= 2 ? 0.5f : 0.0f;
        return true;
    }
};

TEST_F(ShadowTest, OnALandscapeTheVolumeEndsJustBelowTheLowestGroundItsShadowFallsOn) {
    Start();
    engine->Terrains.Append(std::make_unique<RiseTerrain>(journal));
    Caster& caster = AddCaster();
    caster.ShadowFromBase = true;
    struct Case {
        const char* name;
        D3DXVECTOR3 light, at;
        float floor, base;
    };
    // The caster is one unit tall; its volume ends 0.02 below the ground, the engine's floor
    // lies at -5. Casting from its base, it does so from 0.05 above the highest ground under
    // its shadow, unless that ground rises above its base.
    const float none = std::nanf("");
    // Lit from (-3, 3, 0), the caster's far top edge at x = 0.5, y = 1.5 throws its shadow to x =
    // 4 at y = 0, off the rise: lowest ground 0, highest 0.5. At the rise's foot the shadow runs
    // back to x = -0.25, where the ground at 0.5 is above the caster's base at 0. From (-30, 2, 0)
    // it would end near x = 92, far off the landscape.
    for (const Case& c :
         {Case{"lit from above, the shadow on the rise", {0, 5, 0}, {0, 0.5f, 0}, 0.48f, 0.55f},
          Case{"lit from the side, the shadow down off the rise", {-3, 3, 0}, {0, 0.5f, 0}, -0.02f, 0.55f},
          Case{"at the rise's foot, the shadow up onto it", {8, 3, 0}, {3, 0, 0}, -0.02f, none},
          Case{"the shadow off the landscape", {-30, 2, 0}, {0, 0.5f, 0}, -5, none},
          Case{"the light below the caster's top", {-3, 1.2f, 0}, {0, 0.5f, 0}, -5, none},
          Case{"sunk into the ground", {0, 5, 0}, {0, 0.1f, 0}, -5, none},
          Case{"beside the landscape", {20, 5, 0}, {20, 0.5f, 0}, -5, none}}) {
        SCOPED_TRACE(c.name);
        engine->EffectLights.clear();
        AddLight(c.light, 100);
        EXPECT_NEAR(VolumeEndAt(caster, c.at), c.floor, 1e-5f);
        const D3DXPLANE& base = caster.Volume()->Base;
        if (std::isnan(c.base))
            EXPECT_EQ(base.b, 0.0f) << "the caster's own volume";
        else
            EXPECT_NEAR(c.at.y - base.d, c.base, 1e-5f);
    }
}

TEST_F(ShadowTest, AFlatCasterLitFromAboveHidesItsVolumeFromAnEyeOverItsTop) {
    Start();
    engine->ShadowsOn = true;
    AddLight({0, 5, 0}, 50);
    // A floor slab twenty wide and one thick, its top at y = 0; a post beside it whose foot
    // reaches below that top where a case puts it.
    Caster& slab = AddCaster();
    Caster& post = AddCaster();
    post.LocalBox = {{-0.5f, 0, -0.5f}, {0.5f, 3, 0.5f}};
    struct Case {
        const char* name;
        float thickness;
        D3DXVECTOR3 light, eye, post;
        bool postVisible, drawn;
    };
    // The slab's volume lies below its top, so an eye above and over it has nothing to see
    // darkened unless something visible reaches below that top beyond the edge. A post at x = 12
    // with its foot at -0.5 does; at x = 3 the foot is inside the slab. One unit thick on twenty
    // wide counts as flat, four does not.
    for (const Case& c : {
             Case{"seen from above over it", 1, {0, 5, 0}, {2, 8, -6}, {3, 0, 3}, true, false},
             Case{"a post's foot below the top within it",
                  1,
                  {0, 5, 0},
                  {2, 8, -6},
                  {3, -0.5f, 3},
                  true,
                  false},
             Case{"a post's foot below the top beyond it",
                  1,
                  {0, 5, 0},
                  {2, 8, -6},
                  {12, -0.5f, 3},
                  true,
                  true},
             Case{"that post hidden", 1, {0, 5, 0}, {2, 8, -6}, {12, -0.5f, 3}, false, false},
             Case{"the eye beyond its edge", 1, {0, 5, 0}, {14, 8, 0}, {3, 0, 3}, true, true},
             Case{"the eye below its top", 1, {0, 5, 0}, {2, -0.5f, -6}, {3, 0, 3}, true, true},
             Case{"lit from level with its top", 1, {15, 0, 0}, {2, 8, -6}, {3, 0, 3}, true, true},
             Case{"too thick to be flat", 4, {0, 5, 0}, {2, 8, -6}, {3, 0, 3}, true, true},
         }) {
        SCOPED_TRACE(c.name);
        slab.LocalBox = {{-10, -c.thickness, -10}, {10, 0, 10}};
        slab.UpdateMatrix();
        post.SetPosition(c.post);
        post.Visible = c.postVisible;
        engine->EffectLights[0].Position = c.light;
        const D3DXVECTOR3 at(0, 0, 0), up(0, 1, 0);
        D3DXMatrixLookAtLH(&engine->ViewMatrix, &c.eye, &at, &up);
        // RenderShadowVolume builds the volume itself when needed, and the slab, its light and the
        // post have just changed.
        slab.ShadowDirty = true;
        engine->Device->BeginScene();
        Device().ClearRecords();
        const int32_t drawn = slab.RenderShadowVolume();
        engine->Device->EndScene();
        EXPECT_EQ(drawn > 0, c.drawn);
        EXPECT_EQ(Device().Draws.empty(), !c.drawn);
        // Hiding is decided for the eye at drawing time and does not remove the volume, unlike a
        // light that is off.
        EXPECT_EQ(slab.ShadowVolumes.size(), 1u) << "kept for an eye that moves out";
    }
}

TEST(ShadowArea, HoldsTheScreenRectanglesOfTheBoxesAdded) {
    // The eye at z = -10 looking at the origin, a right angle across the 800 x 600 viewport.
    D3DXMATRIX view, projection, viewProjection, identity;
    const D3DXVECTOR3 eye(0, 0, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    D3DXMatrixPerspectiveFovLH(&projection, 3.14159265f / 2, 800.0f / 600.0f, 1, 100);
    D3DXMatrixMultiply(&viewProjection, &view, &projection);
    D3DXMatrixIdentity(&identity);
    D3DVIEWPORT9 viewport{};
    viewport.Width = 800;
    viewport.Height = 600;
    const TBoundBox middle{{-1, -1, -1}, {1, 1, 1}}, right{{3, -1, -1}, {4, 1, 1}};
    // A box that reaches or lies behind the eye's plane cannot be projected to a sensible
    // rectangle, so the area falls back to the whole viewport; a box off to the side adds nothing.
    // The second box's far edge at x = 4 lands 4 * 300 / 9 = 133 pixels right of the middle, near
    // 535.
    struct Case {
        const char* name;
        std::vector<TBoundBox> boxes;
        TScreenRect rect; // empty for none
    };
    // The unit cube's near face (z = -1, 9 from the eye) spans 300 / 9 pixels each way.
    for (const Case& c :
         {Case{"nothing", {}, {}}, Case{"one box in the middle", {middle}, {365, 265, 435, 335}},
          Case{"two boxes", {middle, right}, {365, 265, 535, 335}},
          Case{"off to the side", {{{500, -1, -1}, {501, 1, 1}}}, {}},
          Case{"through the eye's plane", {{{-1, -1, -20}, {1, 1, 1}}}, {0, 0, 800, 600}},
          Case{"behind the eye", {{{-1, -1, -30}, {1, 1, -20}}}, {0, 0, 800, 600}}}) {
        SCOPED_TRACE(c.name);
        TShadowArea area;
        area.Begin(viewProjection, viewport);
        for (const TBoundBox& box : c.boxes)
            area.Add(box, identity);
        // A Right of 0 marks the cases that expect no area at all.
        EXPECT_EQ(area.Empty(), c.rect.Right == 0);
        if (!area.Empty()) {
            // The unit cube's edge falls at 400 - 33.3 = 366.7, so the tolerance of 2 leaves room
            // for a small margin or rounding around the exact projection.
            EXPECT_NEAR(area.Rect().Left, c.rect.Left, 2);
            EXPECT_NEAR(area.Rect().Top, c.rect.Top, 2);
            EXPECT_NEAR(area.Rect().Right, c.rect.Right, 2);
            EXPECT_NEAR(area.Rect().Bottom, c.rect.Bottom, 2);
        }
    }
}

// ---- the darkening quad

struct QuadVertex {
    // The order matches D3DFVF_XYZRHW with D3DFVF_DIFFUSE, 20 bytes a vertex, since the buffer's
    // bytes are copied straight into it. x and y are pixels on the screen.
    float x, y, z, rhw;
    D3DCOLOR colour;
};

std::vector<QuadVertex> QuadVertices(TD3DShadowQuad& quad) {
    std::vector<QuadVertex> vertices(4);
    void* bytes = nullptr;
    // An absent buffer or a failed lock gives an empty result, so callers that index the vertices
    // depend on the buffer being there.
    if (!quad.VertexBuffer || FAILED(quad.VertexBuffer->Lock(0, 0, &bytes, D3DLOCK_READONLY)))
        return {};
    std::memcpy(vertices.data(), bytes, 4 * sizeof(QuadVertex));
    quad.VertexBuffer->Unlock();
    return vertices;
}

TEST_F(ShadowTest, TheQuadCoversTheBackBufferInBlackOfTheIntensity) {
    Start(); // off-screen at 800 x 600
    ASSERT_NE(engine->ShadowQuad, nullptr);
    // 80 is 0x50, which goes into the alpha byte above a black colour: 0x50000000.
    EXPECT_EQ(engine->ShadowQuad->Intensity, 80);
    const std::vector<QuadVertex> v = QuadVertices(*engine->ShadowQuad);
    ASSERT_EQ(v.size(), 4u);
    // Bottom left, top left, bottom right, top right: the order in which a triangle strip covers
    // the rectangle with two triangles.
    const float corners[4][2] = {{0, 600}, {0, 0}, {800, 600}, {800, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].x, corners[i][0]);
        EXPECT_EQ(v[i].y, corners[i][1]);
        EXPECT_EQ(v[i].z, 0.0f);
        EXPECT_EQ(v[i].rhw, 1.0f);
        EXPECT_EQ(v[i].colour, 0x50000000u);
    }
    // Values are held between 0 and 255, so 300 becomes 255 and -4 becomes 0. The new colour is in
    // the buffer as soon as SetShadowIntensity returns, without a frame in between.
    for (const auto& [value, alpha] : {std::pair{60, 60u}, {300, 255u}, {-4, 0u}}) {
        engine->SetShadowIntensity(value);
        EXPECT_EQ(QuadVertices(*engine->ShadowQuad)[0].colour, alpha << 24) << value;
    }
}

TEST_F(ShadowTest, TheQuadGoesWithTheLostDeviceAndComesBackWithTheReset) {
    Start();
    Device().SimulateLoss();
    // The attempt fails while the device is lost but must already release the quad's buffer and
    // state blocks: Direct3D 9 refuses a Reset while state blocks or default-pool resources are
    // still held.
    EXPECT_EQ(engine->RestoreLostDevice(), D3DERR_DEVICELOST);
    EXPECT_EQ(engine->ShadowQuad->VertexBuffer, nullptr);
    EXPECT_EQ(engine->ShadowQuad->DrawStates, nullptr);
    EXPECT_EQ(engine->ShadowQuad->SavedStates, nullptr);
    // While the device is lost the intensity is merely remembered. The buffer made after the reset
    // shows it as an alpha of 60.
    engine->SetShadowIntensity(60);
    EXPECT_EQ(engine->ShadowQuad->VertexBuffer, nullptr) << "no state blocks while the device is lost";

    Device().SimulateRegain();
    EXPECT_EQ(engine->RestoreLostDevice(), S_OK) << "the state blocks did not keep the device from resetting";
    ASSERT_NE(engine->ShadowQuad->DrawStates, nullptr);
    EXPECT_EQ(QuadVertices(*engine->ShadowQuad)[0].colour, 60u << 24);

    engine->Shutdown();
    EXPECT_EQ(engine->ShadowQuad, nullptr);
}

// ---- the shadowed frame

TEST_F(ShadowTest, TwoSidedStencilCountsEachVolumeInOneDrawThenTheQuadDarkens) {
    Start();
    AddLight({0, 3, 0});
    AddCaster();
    AddCaster().SetPosition({2, 0, 0});
    ASSERT_TRUE(engine->SetShadows(true));
    Device().ClearRecords();
    engine->Render();

    // The order counts: the quad tests the stencil values, so it has to come after the volumes
    // that wrote them.
    ASSERT_EQ(Device().Draws.size(), 3u) << "two volumes and the quad";
    for (int i = 0; i < 2; ++i) {
        const TStateValues& s = Device().Draws[size_t(i)].State;
        EXPECT_EQ(s.RenderState(D3DRS_TWOSIDEDSTENCILMODE), DWORD(TRUE));
        // Both windings must get through in one draw, one counting up and the other down.
        EXPECT_EQ(s.RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_NONE));
        // INCR and DECR wrap around instead of stopping at the ends, so a face that counts down
        // first, 0 to 255, is evened out when its partner counts up again.
        EXPECT_EQ(s.RenderState(D3DRS_STENCILPASS), DWORD(D3DSTENCILOP_INCR));
        EXPECT_EQ(s.RenderState(D3DRS_CCW_STENCILPASS), DWORD(D3DSTENCILOP_DECR));
        EXPECT_EQ(s.RenderState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
        // Source times zero plus destination times one leaves the picture as it was, so the volume
        // marks the stencil without showing.
        EXPECT_EQ(s.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ZERO));
        EXPECT_EQ(s.RenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ONE));
    }
    const TDrawRecord& quad = Device().Draws[2];
    EXPECT_EQ(quad.State.FVF, DWORD(D3DFVF_XYZRHW | D3DFVF_DIFFUSE));
    EXPECT_EQ(quad.Call.Type, D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(quad.State.RenderState(D3DRS_ZENABLE), DWORD(FALSE));
    EXPECT_EQ(quad.State.RenderState(D3DRS_STENCILENABLE), DWORD(TRUE));
    // Direct3D compares the reference with the stored value, here 1 <= count, so the quad passes
    // where at least one volume is still counted.
    EXPECT_EQ(quad.State.RenderState(D3DRS_STENCILFUNC), DWORD(D3DCMP_LESSEQUAL));
    EXPECT_EQ(quad.State.RenderState(D3DRS_STENCILREF), 1u);
    EXPECT_EQ(quad.State.RenderState(D3DRS_STENCILPASS), DWORD(D3DSTENCILOP_KEEP));
    // The quad is black, so blending keeps 1 - alpha of each pixel: at the intensity of 80 a value
    // of 200 becomes about 200 * 175 / 255 = 137.
    EXPECT_EQ(quad.State.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
    EXPECT_EQ(quad.State.RenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(quad.State.StageState(0, D3DTSS_ALPHAARG1), DWORD(D3DTA_DIFFUSE));
    EXPECT_EQ(quad.State.Textures[0], nullptr);

    // The frame leaves the scene's states as it found them.
    EXPECT_EQ(RenderState(D3DRS_ZENABLE), DWORD(TRUE));
    EXPECT_EQ(RenderState(D3DRS_STENCILENABLE), DWORD(FALSE));
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    EXPECT_EQ(RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(RenderState(D3DRS_TWOSIDEDSTENCILMODE), DWORD(FALSE));
}

TEST_F(ShadowTest, TheQuadDarkensOnlyWhereVolumesWereDrawn) {
    Start(); // 800 x 600, the eye at the origin looking along z
    AddLight({0, 3, 10});
    Caster& caster = AddCaster();
    caster.SetPosition({0, 0, 10});
    ASSERT_TRUE(engine->SetShadows(true));
    engine->Render();
    ASSERT_FALSE(engine->ShadowArea.Empty());
    const TScreenRect area = engine->ShadowArea.Rect();
    EXPECT_GE(area.Left, 0);
    EXPECT_GE(area.Top, 0);
    EXPECT_LE(area.Right, 800);
    EXPECT_LE(area.Bottom, 600);
    // A quarter of the screen is a loose upper limit; a quad over the whole back buffer would fail
    // it.
    EXPECT_LT((area.Right - area.Left) * (area.Bottom - area.Top), 800 * 600 / 4)
        << "one small square's shadow";
    const std::vector<QuadVertex> corners = QuadVertices(*engine->ShadowQuad);
    ASSERT_EQ(corners.size(), 4u);
    // Rendering has moved the quad's corners from the back buffer's edges to those of the area.
    for (const QuadVertex& v : corners) {
        EXPECT_TRUE(v.x == float(area.Left) || v.x == float(area.Right));
        EXPECT_TRUE(v.y == float(area.Top) || v.y == float(area.Bottom));
    }

    // The caster's own Render draws nothing, so an empty record means that the volume and the quad
    // were both left out.
    caster.CastShadow = false;
    Device().ClearRecords();
    engine->Render();
    EXPECT_TRUE(engine->ShadowArea.Empty());
    EXPECT_TRUE(Device().Draws.empty()) << "no volume, so no quad";
}

TEST_F(ShadowTest, WithoutTwoSidedStencilEachVolumeDrawsTwiceWithOppositeCulling) {
    // The cap is cleared before Start, which hands the config to the backend that the device is
    // created from.
    config.Caps.StencilCaps &= ~D3DSTENCILCAPS_TWOSIDED;
    Start();
    AddLight({0, 3, 0});
    AddCaster();
    engine->SetShadows(true);
    Device().ClearRecords();
    engine->Render();

    ASSERT_EQ(Device().Draws.size(), 3u) << "the volume twice and the quad";
    // Culling counter-clockwise faces leaves the clockwise ones, Direct3D's front faces by
    // default, and these count up. The second draw culls the other way and counts down, which
    // gives the same totals as one two-sided draw.
    const TStateValues& front = Device().Draws[0].State;
    const TStateValues& back = Device().Draws[1].State;
    EXPECT_EQ(front.RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CCW));
    EXPECT_EQ(front.RenderState(D3DRS_STENCILPASS), DWORD(D3DSTENCILOP_INCR));
    EXPECT_EQ(back.RenderState(D3DRS_CULLMODE), DWORD(D3DCULL_CW));
    EXPECT_EQ(back.RenderState(D3DRS_STENCILPASS), DWORD(D3DSTENCILOP_DECR));
    EXPECT_EQ(front.RenderState(D3DRS_TWOSIDEDSTENCILMODE), DWORD(FALSE));
}

} // namespace
} // namespace engine
