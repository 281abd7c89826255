// The dungeon, the central room and the hall as the builder places them on the null device,
// and what the game tick and the clicks do with their objects: the pillar fires of the side
// to move, the hanging cage, the dragon, the spider and the hall's timed events.
#include "builder_fixture.h"

#include "game/game_state.h"
#include "game/scenes/chosen_scene.h"
#include "game/scenes/environment.h"
#include "game/scenes/scene_tables.h"
#include "game/scenes/start_view.h"

#include "engine/global_material.h"
#include "rules/game_state.h"
#include "rules/turn_state.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;

// Fixture for scenes 8 to 10. SetUp registers box models under the scenes' own file names, so
// BuildEnvironment can run without the real meshes, and the helpers then find what was built by
// file name or by light slot.
class DungeonHallTest : public BuilderTest {
protected:
    void SetUp() override {
        BuilderTest::SetUp();
        // The file names come from the scene table, so a mesh added to one of these rows gets its
        // box without a change here. Names that do not end in .x are skipped; the spider's MD2
        // model is added by hand below.
        for (uint8_t scene = 8; scene <= 10; ++scene)
            for (const std::string file : SceneRow(scene).AssetFiles)
                if (file.ends_with(".x"))
                    AddBox(file, 100, 100);
        AddModel("spinne.md2");
        // The world has to exist before a test builds scene 8, because the cage is given an ODE
        // body and joint there.
        ASSERT_TRUE(engineObject->CreatePhysicsWorld());
        ArrangeGameState({.GameObjectsReady = true}); // the tick animates the scene
    }

    engine::TEngine& E() { return *engineObject; }

    // The X objects made from File, in list order.
    std::vector<int32_t> Objects(const std::string& File) {
        // Empty list slots and objects whose X file is gone are passed over. The indices come out
        // ascending, so front() is the lowest one.
        std::vector<int32_t> found;
        for (int32_t i = 0; i < E().XObjects.Count(); ++i)
            if (engine::TD3DObject* o = E().XObjects[i])
                if (engine::TXFile* x = E().XFiles[o->GetXFileIndex()]; x && x->GetName() == File)
                    found.push_back(i);
        return found;
    }
    engine::TD3DObject& Object(const std::string& File) {
        const std::vector<int32_t> found = Objects(File);
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does
        // not compile in a function that returns a reference.
        EXPECT_FALSE(found.empty()) << File;
        return *E().XObjects[found.empty() ? -1 : found.front()];
    }
    // Goes through the scene's slot table to the engine's light list. In the dungeon, slots 0 and
    // 1 hold the object indices of the cage and the dragon's head instead, so ask there for the
    // other slots.
    engine::TEffectLight& Light(size_t Slot) { return E().EffectLights[size_t(SceneLightIndex[Slot])]; }
    // Builds the result of a pick by hand, with the ray starting 10 units in front of the point
    // along z. The click tests therefore depend on neither the camera nor the picking code.
    engine::TCollisionInfo HitOn(uint8_t Kind, int32_t Index, const D3DXVECTOR3& At) {
        engine::TCollisionInfo hit;
        hit.Info.Kind = Kind;
        hit.Info.Index = Index;
        hit.HitPoint = At;
        hit.RayFrom = At + D3DXVECTOR3(0, 0, -10);
        return hit;
    }
};

void ExpectNear(const D3DXVECTOR3& Actual, const D3DXVECTOR3& Expected) {
    EXPECT_NEAR(Actual.x, Expected.x, 1e-3);
    EXPECT_NEAR(Actual.y, Expected.y, 1e-3);
    EXPECT_NEAR(Actual.z, Expected.z, 1e-3);
}

// Exact comparison on purpose: the copied light must carry the same values, not recomputed ones.
bool SameColour(const engine::D3DCOLORVALUE& A, const engine::D3DCOLORVALUE& B) {
    return A.r == B.r && A.g == B.g && A.b == B.b && A.a == B.a;
}

// Scene 8 lists slots 2 and 3 because its slots 0 and 1 belong to the cage and the dragon. In both
// rooms slot 5 is the copy of the engine's light 0.
TEST_F(DungeonHallTest, FireRoomsHaveTheirBoardLightsAndTheCopyOfTheMainLight) {
    const struct {
        uint8_t scene;
        bool boardMesh;
        std::vector<std::pair<size_t, D3DXVECTOR3>> lights;
    } cases[] = {
        {8, true, {{2, {-40, 2, 2}}, {3, {40, 2, 2}}}},
        {9, false, {{0, {42, 2, 0}}, {1, {-43, 1.8f, 1}}, {2, {-3, 1.8f, 50}}, {3, {6, 1.8f, -44}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        BuildEnvironment(c.scene, false);
        // The dungeon has a board mesh and a stand while the central room has neither, yet both
        // must have a board terrain.
        EXPECT_EQ(BoardObjectIndex >= 0, c.boardMesh);
        EXPECT_EQ(BoardObjectInfo.Index >= 0, c.boardMesh); // the stand
        EXPECT_GE(BoardTerrainIndex, 0);
        for (const auto& [slot, at] : c.lights)
            ExpectNear(Light(slot).Position, at);
        // The main light is read by its engine index and the copy through the scene's slot table,
        // so the two references name different list entries if the slot is right.
        const engine::TEffectLight& main = E().EffectLights[0];
        const engine::TEffectLight& copy = Light(5);
        EXPECT_TRUE(main.Enabled);
        ExpectNear(copy.Position, main.Position);
        EXPECT_TRUE(SameColour(copy.Diffuse, main.Diffuse));
        EXPECT_TRUE(SameColour(copy.Ambient, main.Ambient));
        EXPECT_TRUE(SameColour(copy.Specular, main.Specular));
        EXPECT_EQ(copy.MaxRadius, main.MaxRadius);
        EXPECT_EQ(copy.MinRadius, main.MinRadius);
        EXPECT_EQ(E().ClearColour, 0xFF000000u);
        EXPECT_FALSE(PhysicsActive);
    }
}

// Pickability is decided per scene and not per file: torch.x is fixed scenery in the dungeon but
// clickable in the central room.
TEST_F(DungeonHallTest, OnlyTheClickableObjectsStayPickable) {
    const struct {
        uint8_t scene;
        std::vector<std::string> pickable, unpickable;
    } cases[] = {
        {8,
         {"cage.x", "dragon1.x", "dragon2.x", "env2a.x"},
         {"env2b.x", "cage2.x", "barrel2.x", "chesta.x", "env2x.x", "torch.x"}},
        {9,
         {"central_room1.x", "central_room2.x", "central_room3.x", "torch.x", "env2f.x", "env2e.x"},
         {"central_roomm.x", "central_room4.x"}},
        {10,
         {"envhr1f.x", "envhr4f.x", "door4.x", "cndlhold4.x", "sack.x", "barril.x", "skelett.x", "crate01.x"},
         {"envhrf.x", "envhr1w.x", "envhr2w.x", "envhr3w.x", "envhr4w.x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("scene " + std::to_string(c.scene));
        BuildEnvironment(c.scene, false);
        // Each object made from the file is checked, so the several copies of one mesh have to
        // agree.
        for (const std::string& file : c.pickable)
            for (int32_t i : Objects(file))
                EXPECT_TRUE(E().XObjects[i]->Pickable) << file;
        for (const std::string& file : c.unpickable)
            for (int32_t i : Objects(file))
                EXPECT_FALSE(E().XObjects[i]->Pickable) << file;
    }
    EXPECT_EQ(Objects("env2a.x").size(), 0u); // the last build removed the dungeon's pillars
    BuildEnvironment(8, false);
    // Exactly four pillars and two torches after the rebuild: objects left over from an earlier
    // build would raise these counts.
    EXPECT_EQ(Objects("env2a.x").size(), 4u);
    EXPECT_EQ(Objects("torch.x").size(), 2u);
}

TEST_F(DungeonHallTest, OnlyTheSideToMoveHasItsPillarFiresAndTheTurnSwapsThem) {
    // The side to move is set before the build, because the builder lights the fires of the side
    // it finds.
    rules::SetTurnSide(rules::White);
    BuildEnvironment(8, false);
    ASSERT_GE(WhiteTorchEffects[0], 0);
    ASSERT_GE(WhiteTorchEffects[1], 0);
    EXPECT_EQ(BlackTorchEffects, (std::array<int32_t, 2>{-1, -1}));
    // A copy is needed: the turn change resets the array to -1, and the old indices are still
    // wanted to see what became of those systems.
    const std::array<int32_t, 2> whiteFires = WhiteTorchEffects;

    rules::SetTurnSide(rules::Black);
    // One frame after the turn change must be enough for the tick to swap the pairs.
    Frame(0.02);
    EXPECT_GE(BlackTorchEffects[0], 0);
    EXPECT_GE(BlackTorchEffects[1], 0);
    EXPECT_EQ(WhiteTorchEffects, (std::array<int32_t, 2>{-1, -1}));
    for (int32_t fire : whiteFires) {
        // A fire that was put out may already have left the list or may still stand there marked
        // as expired; both count as gone.
        engine::TParticlesystem* old = E().ParticleSystems[fire];
        EXPECT_TRUE(!old || old->Expired);
    }

    // Built with black to move, black's pair burns at the far pillars.
    BuildEnvironment(8, false);
    EXPECT_EQ(WhiteTorchEffects, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_GE(BlackTorchEffects[0], 0);
    EXPECT_GE(BlackTorchEffects[1], 0);
}

TEST_F(DungeonHallTest, TheCageIsTheOnlyBodyAndHangsStillUntilAClickPushesIt) {
    BuildEnvironment(8, false);
    const int32_t cage = SceneLightIndex[0];
    // Comparing the whole list proves two things at once: there is a single cage, and slot 0 holds
    // its index.
    ASSERT_EQ(Objects("cage.x"), std::vector<int32_t>{cage});
    EXPECT_EQ(SceneLightIndex[1], Objects("dragon2.x").front());
    // Walks the whole object list, so a body given by mistake to any other mesh of the room shows
    // up with its index.
    for (int32_t i = 0; i < E().XObjects.Count(); ++i) {
        if (engine::TD3DObject* o = E().XObjects[i]) {
            EXPECT_EQ(o->Body != nullptr, i == cage) << i;
        }
    }
    // The vault encloses the room: a geometry of it would hold the board and the pieces.
    EXPECT_EQ(Object("env2b.x").Geom, nullptr);

    engine::TD3DObject& hanging = *E().XObjects[cage];
    ASSERT_EQ(hanging.Joints.size(), 1u);
    EXPECT_EQ(hanging.Joints[0].JointType, engine::JOINT_BALL);
    dVector3 anchor;
    // ODE reports the anchor in world coordinates, which is why it can be compared with the world
    // box: the middle of the cage's top face, moved 0.1 towards negative x.
    dJointGetBallAnchor(hanging.Joints[0].Joint, anchor);
    const engine::TBoundBox& box = hanging.WorldBox;
    ExpectNear(D3DXVECTOR3(float(anchor[0]), float(anchor[1]), float(anchor[2])),
               {(box.Min.x + box.Max.x) / 2 - 0.1f, box.Max.y, (box.Min.z + box.Max.z) / 2});
    EXPECT_FLOAT_EQ(hanging.AngularDrag, 0.008f);
    // Taken before the first frame. The 100 frames of 0.02 s that follow are two seconds in which
    // gravity and joint must balance without drift.
    const D3DXVECTOR3 still = hanging.Position;
    for (int i = 0; i < 100; ++i)
        Frame(0.02);
    ExpectNear(hanging.Position, still);

    ApplySceneClick(HitOn(engine::KIND_XOBJECT, cage, hanging.Position));
    // Keeps the largest distance seen in the 50 frames, since a swinging cage may be back near its
    // rest position at the last one.
    float moved = 0;
    for (int i = 0; i < 50; ++i) {
        Frame(0.02);
        const D3DXVECTOR3 d = hanging.Position - still;
        moved = std::max(moved, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    EXPECT_GT(moved, 0.001f);
}

TEST_F(DungeonHallTest, AClickOnTheDragonBreathesFire) {
    BuildEnvironment(8, false);
    // The count before the click also serves as the index of the new system, which is expected at
    // the end of the list.
    const int32_t before = E().ParticleSystems.Count();
    ApplySceneClick(HitOn(engine::KIND_XOBJECT, SceneLightIndex[1], {10, 0, 2.3f}));
    ASSERT_EQ(E().ParticleSystems.Count(), before + 1);
    // Against the hit point (10, 0, 2.3) the fire stands 1.4 lower in x and 1.5 higher in y, with
    // z unchanged.
    ExpectNear(E().ParticleSystems[before]->Position, {8.6f, 1.5f, 2.3f});
    // The body of the dragon is no head.
    ApplySceneClick(HitOn(engine::KIND_XOBJECT, Objects("dragon1.x").front(), {10, 0, 2.3f}));
    EXPECT_EQ(E().ParticleSystems.Count(), before + 1);
}

TEST_F(DungeonHallTest, HallEventsWaitTheirIntervalsAndLeaveTheLaterEntries) {
    // Moves the engine clock off zero before the build. Otherwise a LastTime set to the build time
    // could not be told from the 0 of the entries that the hall leaves alone.
    Frame(5);
    BuildEnvironment(10, false);
    const double built = E().EngineTime;
    ASSERT_EQ(HallAmbientEvents[0].Active, 1);
    EXPECT_EQ(HallAmbientEvents[0].Kind, engine::KIND_MD2OBJECT);
    EXPECT_NE(E().MD2Objects[HallAmbientEvents[0].ObjectIndex], nullptr);
    // Entries 1 to 5 take the hall sounds in order, so entry 1 holds SoundHall1 and entry 5 the
    // sound four places after it.
    for (size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(HallAmbientEvents[i].Active, 1);
        EXPECT_EQ(HallAmbientEvents[i].Kind, engine::KIND_SOUND);
        EXPECT_EQ(HallAmbientEvents[i].ObjectIndex, GameSounds[SoundHall1 + i - 1]);
        EXPECT_EQ(HallAmbientEvents[i].LastTime, built);
    }
    for (size_t i = 6; i <= 10; ++i) {
        EXPECT_EQ(HallAmbientEvents[i].Active, 0) << i;
        EXPECT_EQ(HallAmbientEvents[i].ObjectIndex, -1) << i;
        EXPECT_EQ(HallAmbientEvents[i].LastTime, 0) << i;
    }

    // The shortest waits: 30 s for a sound, 60 s for the spider.
    services.DefaultRandom = 0;
    // Time counts from the build. With steps of 0.5 a call for 29.9 stops at 30.0, so the checks
    // after it also require that a wait is exceeded and not merely reached.
    const auto frameUntil = [&](double Seconds) {
        while (E().EngineTime - built < Seconds)
            Frame(0.5);
    };
    frameUntil(29.9);
    EXPECT_EQ(HallAmbientEvents[1].LastTime, built);
    frameUntil(31);
    EXPECT_GT(HallAmbientEvents[1].LastTime, built + 30);
    // The sound's turn must not restart or trigger the spider's: each entry keeps its own
    // LastTime.
    EXPECT_EQ(HallAmbientEvents[0].LastTime, built);
    frameUntil(59.9);
    EXPECT_EQ(HallAmbientEvents[0].LastTime, built);
    frameUntil(61);
    EXPECT_GT(HallAmbientEvents[0].LastTime, built + 60);
    // Checked again after a minute of ticks, because the tick must not wake the unused entries
    // either.
    for (size_t i = 6; i <= 10; ++i)
        EXPECT_EQ(HallAmbientEvents[i].Active, 0) << i;
}

TEST_F(DungeonHallTest, AClickOnTheSpiderMakesItActAtTheNextFrame) {
    BuildEnvironment(10, false);
    // A copy of the entry, so the object index stays at hand while the click and the frame change
    // the original.
    const AmbientEvent spider = HallAmbientEvents[0];
    engine::TRenderobject& model = *E().MD2Objects[spider.ObjectIndex];
    ExpectNear(model.Position, {8, -0.2f, 32});
    ApplySceneClick(HitOn(engine::KIND_MD2OBJECT, spider.ObjectIndex, model.Position));
    Frame(0.02);
    // LastTime equal to the current engine time means that the event ran in this very frame
    // instead of waiting out its interval of at least 60 s.
    EXPECT_EQ(HallAmbientEvents[0].LastTime, E().EngineTime);
}

// The hall's camera starts behind the gate. Here the hall's walls are small blocks out of the
// way and the gate is its lintel alone: a slab 18 wide and deep whose underside stands 12
// above the floor. The line to the board's centre passes under it from places where the lines
// to the far rank's pieces meet it; the start view must show every piece below it.
TEST_F(DungeonHallTest, TheHallsStartViewSeesTheWholeBoardUnderTheGatesLintel) {
    // Replaces the 100 x 100 boxes that SetUp registered under these eight names; this has to
    // happen before the build loads them.
    for (int n = 1; n <= 4; ++n)
        for (const char* part : {"f.x", "w.x"})
            AddBox("envhr" + std::to_string(n) + part, 1, 1);
    AddBox("envhrf.x", 1, 1);
    // The box sizes reach the scene multiplied by 0.04: 450 becomes 18, the height 25 becomes 1,
    // and the lift 275 becomes 11, which on top of y 1 puts the underside at 12. Change lintelMin
    // and lintelMax together with these numbers.
    AddBox("door4.x", 450, 25, 275); // x -10.5..7.5, y 12..13, z -33..-15 at (-1.5, 1, -24)
    const D3DXVECTOR3 lintelMin(-10.5f, 12, -33), lintelMax(7.5f, 13, -15);
    // The other tests pass false; here the camera that the build leaves behind is the thing under
    // test.
    BuildEnvironment(10, true);
    const engine::TKamera& camera = *E().Cameras[E().CurrentCamera];
    ASSERT_EQ(camera.Mode, 1);
    // Direct3D multiplies row vectors from the left, so the view matrix comes first.
    const engine::D3DXMATRIX viewProjection = E().ViewMatrix * E().ProjectionMatrix;
    for (const D3DXVECTOR3& point : BoardViewPoints(camera.Target.y)) {
        D3DXVECTOR3 seen;
        // TransformCoord divides by w, so a point within the picture has x and y from -1 to 1.
        d3d::D3DXVec3TransformCoord(&seen, &point, &viewProjection);
        EXPECT_LE(std::fabs(seen.x), 1.0f);
        EXPECT_LE(std::fabs(seen.y), 1.0f);
        // Samples the line of sight at 101 points from the piece (step 0) to the camera (step
        // 100).
        for (int step = 0; step <= 100; ++step) {
            const D3DXVECTOR3 on = point + (camera.Position - point) * (float(step) / 100);
            // Strict comparisons: a line that just touches a face of the slab still counts as
            // free.
            const bool inside = on.x > lintelMin.x && on.x < lintelMax.x && on.y > lintelMin.y &&
                                on.y < lintelMax.y && on.z > lintelMin.z && on.z < lintelMax.z;
            ASSERT_FALSE(inside) << "the lintel hides (" << point.x << ", " << point.y << ", " << point.z
                                 << ")";
        }
    }
}

TEST_F(DungeonHallTest, WithoutPerPixelLightingTheStoneAndTheHoldersTakeTheirMaterials) {
    const engine::D3DMATERIAL9 d =
        engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1}, {0.1f, 0.1f, 0.1f, 1}, 10);
    // Differs from the stone's material in its last two colours, so a candle holder that got the
    // stone's material by mistake fails.
    const engine::D3DMATERIAL9 e =
        engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 10);
    const engine::D3DMATERIAL9 spiderOwn = engine::MakeMaterialEx(
        {0.8f, 0.8f, 0.8f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.2f, 0.2f, 0.2f, 1}, {0, 0, 0, 1}, 50);
    using Expected = std::vector<std::pair<std::string, const engine::D3DMATERIAL9*>>; // nullptr: its own
    // A file paired with nullptr must keep its own material; it is compared with d below and must
    // differ from it.
    const std::pair<uint8_t, Expected> cases[] = {
        {8,
         {{"cage.x", &d},
          {"env2x.x", &d},
          {"torch.x", &d},
          {"barrel2.x", &d},
          {"env2b.x", nullptr},
          {"dragon2.x", nullptr}}},
        {10,
         {{"envhr1w.x", &d},
          {"envhr3f.x", &d},
          {"cndlhold4.x", &e},
          {"envhrf.x", nullptr},
          {"door4.x", nullptr}}},
    };
    for (const bool perPixel : {true, false}) {
        // Set before the builds, since the materials are looked at straight after each one.
        ArrangeGameState({.PixelLightingSupported = perPixel});
        for (const auto& [scene, expected] : cases) {
            BuildEnvironment(scene, false);
            for (const auto& [file, fallback] : expected) {
                SCOPED_TRACE(file + (perPixel ? " with" : " without") + " per-pixel lighting");
                const std::vector<int32_t> objects = Objects(file);
                ASSERT_FALSE(objects.empty());
                // The two sides must agree: cage.x matches d without per-pixel lighting and must
                // not match it with it, while dragon2.x has no fallback and must differ from d in
                // both rounds.
                for (int32_t i : objects)
                    EXPECT_EQ(fallback && !perPixel,
                              engine::SameMaterial(E().XObjects[i]->Material, fallback ? *fallback : d));
            }
        }
        // Scene 10 was built last, so entry 0 is the spider here. It must have its own material in
        // both rounds.
        EXPECT_TRUE(
            engine::SameMaterial(E().MD2Objects[HallAmbientEvents[0].ObjectIndex]->Material, spiderOwn));
    }
}

} // namespace
} // namespace game::testing
