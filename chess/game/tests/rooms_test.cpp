// The rooms (scenes 1, 2, 3, 5) and the landscape's meshes as the engine's lists hold them:
// counts, flags, techniques and light slots, the marble room's loop pieces, the looks
// without per-pixel lighting, the wooden room's clickable book and candle, the flames and
// pictures, and the light animation on the rooms' own lights.
#include "scenes_fixture.h"

#include "game/game_state.h"
#include "game/game_tick.h"
#include "game/scenes/environment.h"
#include "game/scenes/scene_preload.h"
#include "game/scenes/start_view.h"

#include "engine/effect_file.h"
#include "engine/global_material.h"
#include "engine/scene_factories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;

// Reads the type of the object's first effect. 0 stands both for an object without effects and for
// an effect slot that is empty.
uint8_t EffectType(const engine::TEngine& E, const engine::TRenderobject& Object) {
    if (Object.Effects.empty())
        return 0;
    const engine::TEffectFile* effect = E.EffectFiles[Object.Effects.front()];
    return effect ? effect->GetEffectType() : 0;
}

// Compares all four colours with their alpha, and the power, for exact equality. That works
// because the materials are set from constants and not calculated; a rounded value would count as
// different.
bool SameMaterial(const engine::D3DMATERIAL9& A, const engine::D3DMATERIAL9& B) {
    auto same = [](const engine::D3DCOLORVALUE& a, const engine::D3DCOLORVALUE& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    return same(A.Diffuse, B.Diffuse) && same(A.Ambient, B.Ambient) && same(A.Specular, B.Specular) &&
           same(A.Emissive, B.Emissive) && A.Power == B.Power;
}

TEST_F(SceneMeshesTest, EachSceneAddsItsLightsAndMeshes) {
    struct Case {
        uint8_t scene;
        size_t lights, meshes;
    };
    for (const Case& c : {Case{1, 2, 18}, Case{2, 3, 14}, Case{3, 2, 13}, Case{4, 4, 19}, Case{5, 2, 12}}) {
        // The scenes are built one after another in the same engine, so the exact counts below
        // also show that each build removes the lights and meshes of the one before.
        BuildEnvironment(c.scene, true);
        // The 1 is the light at index 0, which is not part of a scene's table; the scene's own
        // lights start at index 1.
        ASSERT_EQ(engineObject->EffectLights.size(), 1 + c.lights) << "scene " << int(c.scene);
        // Slots beyond the scene's lights have to be reset to -1. Scene 1 with two lights gives 1,
        // 2, -1 and so on, even though other scenes fill more slots.
        for (size_t i = 0; i < SceneLightIndex.size(); ++i)
            EXPECT_EQ(SceneLightIndex[i], i < c.lights ? int32_t(i + 1) : -1) << "scene " << int(c.scene);
        EXPECT_EQ(SceneObjects().size(), c.meshes) << "scene " << int(c.scene);
    }
    // The first light of each table, as a sample of the copied rows.
    BuildEnvironment(5, true);
    // A reference into the engine's light list, good only until the next build changes that list.
    const engine::TEffectLight& stove = engineObject->EffectLights[1];
    EXPECT_EQ(stove.Position, D3DXVECTOR3(15.5f, -4, 15));
    EXPECT_FLOAT_EQ(stove.MaxRadius, 12);
    EXPECT_FLOAT_EQ(stove.MinRadius, 9);
    const engine::TEffectLight& torch = engineObject->EffectLights[2];
    EXPECT_FLOAT_EQ(torch.Radius, 17) << "the torch starts below its base range";
    EXPECT_FLOAT_EQ(torch.Specular.g, 0.2f);
}

TEST_F(SceneMeshesTest, TheMeshesAskedForAheadAreThoseTheBuildLoads) {
    // Nothing asked for goes unused; the rooms ask for every mesh of their own and the board.
    for (const uint8_t scene : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        BuildEnvironment(scene, true);
        // Sets, not lists: a mesh placed several times, such as lrsessel.x in scene 2, counts once
        // on either side.
        std::set<std::string> loaded;
        for (int32_t i = 0; i < engineObject->XObjects.Count(); ++i) {
            // The cast gives null for an empty slot and for an object of another class, and both
            // are skipped.
            auto* object = dynamic_cast<scene::TD3DObject*>(engineObject->XObjects[i]);
            if (object && object->GetXFile() && object->Info.Group > 1) // 0 and 1: the pieces
                loaded.insert(object->GetXFile()->Name);
        }
        std::set<std::string> asked;
        for (const scene::TMeshRequest& request : SceneMeshRequests(scene))
            if (request.Detail == 1.0f) // the pieces ask for their own detail
                asked.insert(request.Name);
        // This direction holds for all five scenes: a request that the build never uses would be
        // loading for nothing.
        for (const std::string& name : asked)
            EXPECT_TRUE(loaded.contains(name)) << name;
        // Only scenes 1 to 3 are held to equality. For 4 and 5 the build may load meshes that were
        // not asked for ahead.
        if (scene <= 3) {
            EXPECT_EQ(asked, loaded);
        }
    }
}

TEST_F(SceneMeshesTest, RowsCarryTheirTechniqueLightsAndFlags) {
    struct Case {
        uint8_t scene;
        const char* file;
        // Picks among objects made from the same file, counted from 0. Copies can differ: the
        // first lrsessel.x casts no shadow, the second does.
        size_t nth;
        const char* technique; // empty: none
        // Checked apart from the technique, since the name does not settle it: with the same
        // technique room1sb.x has type 2 and ofen.x type 3.
        uint8_t effectType;
        // The numbers are indices into the engine's lights, and -1 marks an unused slot. With a
        // three-pass technique all three are filled, as in {0, 1, 2} for room1.x.
        std::array<int32_t, 3> lights; // shadow light, first and second extra light
        bool shadow, pickable;
        // Group 4 is held by the wooden room's book and candle. Pickable alone does not lead to
        // it: room11.x can be picked and is still in group 5.
        uint8_t group;
    };
    // The table below keeps bare pointers into these strings, so they have to stay alive and
    // unchanged until the loop has ended.
    const std::string nm3 = "NormalMappingPointLightingMultiPass3",
                      nm2 = "NormalMappingPointLightingMultiPass2", pp = "PerPixelPointLighting",
                      pp2 = "PerPixelPointLightingMultiPass2", pp3 = "PerPixelPointLightingMultiPass3";
    const Case cases[] = {
        {1, "room1.x", 0, nm3.c_str(), 3, {0, 1, 2}, false, false, 5},
        {1, "room11.x", 0, pp.c_str(), 2, {0, -1, -1}, true, true, 5},
        {1, "lamp6.x", 0, pp2.c_str(), 2, {0, 2, -1}, true, false, 5},
        {1, "room1sb.x", 0, nm2.c_str(), 2, {0, 2, -1}, true, false, 5},
        {1, "room1f.x", 0, pp3.c_str(), 2, {0, 1, 2}, true, false, 5},
        {2, "room1wall.x", 0, pp3.c_str(), 2, {1, 2, 3}, false, false, 5},
        {2, "room1fa.x", 0, pp3.c_str(), 2, {0, 1, 3}, false, false, 5},
        {2, "lrsessel.x", 0, pp2.c_str(), 2, {0, 1, -1}, false, false, 5},
        {2, "lrsessel.x", 1, pp2.c_str(), 2, {0, 1, -1}, true, false, 5},
        {2, "lrvorhang.x", 0, pp.c_str(), 2, {0, 2, -1}, false, false, 5},
        {2, "lrstehlampe.x", 0, pp.c_str(), 2, {3, -1, -1}, false, false, 5},
        {2, "lrplant.x", 0, pp.c_str(), 2, {3, -1, -1}, true, false, 5},
        {3, "room1a.x", 0, nm3.c_str(), 3, {0, 1, 2}, false, false, 5},
        {3, "room1f.x", 0, pp3.c_str(), 2, {0, 1, 2}, true, false, 5},
        {3, "chair2.x", 1, pp.c_str(), 2, {0, -1, -1}, true, false, 5},
        {3, "bookcase.x", 0, pp2.c_str(), 2, {0, 2, -1}, false, false, 5},
        {3, "bed.x", 0, pp2.c_str(), 2, {0, 2, -1}, true, false, 5},
        {4, "stones3.x", 0, pp2.c_str(), 2, {0, 2, -1}, false, false, 5},
        {4, "crate.x", 0, pp3.c_str(), 2, {0, 4, 1}, true, false, 5},
        {4, "crystal.x", 2, pp.c_str(), 2, {3, -1, -1}, false, false, 5},
        {4, "berg2.x", 1, pp2.c_str(), 2, {0, 3, -1}, true, false, 5},
        {4, "felsen.x", 2, "", 0, {0, -1, -1}, false, false, 5},
        {4, "campfire.x", 0, pp2.c_str(), 2, {0, 4, -1}, false, false, 5},
        {4, "tree03.x", 0, "", 0, {0, -1, -1}, false, false, 5},
        {5, "room3.x", 0, nm3.c_str(), 3, {0, 1, 2}, false, false, 5},
        {5, "room31.x", 0, "", 0, {0, -1, -1}, false, false, 5},
        {5, "book.x", 0, pp.c_str(), 2, {0, -1, -1}, true, true, 4},
        {5, "ofen.x", 0, nm2.c_str(), 3, {0, 1, 2}, false, false, 5},
        {5, "schild.x", 0, pp.c_str(), 2, {2, -1, -1}, true, false, 5},
        {5, "torch.x", 0, nm2.c_str(), 3, {0, 2, -1}, false, false, 5},
        {5, "candle.x", 0, pp.c_str(), 2, {0, 1, -1}, true, true, 4},
    };
    // 0 is no scene of the table, so the first row always builds. The rows are sorted by scene,
    // and a rebuild happens only where the number changes.
    uint8_t built = 0;
    for (const Case& c : cases) {
        if (c.scene != built)
            BuildEnvironment(built = c.scene, true);
        // Looked up anew for every row, because a build replaces the objects and an older pointer
        // would no longer hold.
        const engine::TD3DObject* object = Object(c.file, c.nth);
        ASSERT_NE(object, nullptr) << c.file;
        const std::string what =
            "scene " + std::to_string(c.scene) + " " + c.file + " #" + std::to_string(c.nth);
        // An object without effect has to give the empty name here, as felsen.x and tree03.x do.
        EXPECT_EQ(Technique(*object), c.technique) << what;
        EXPECT_EQ(EffectType(*engineObject, *object), c.effectType) << what;
        EXPECT_EQ(object->Lights[0], c.lights[0]) << what;
        EXPECT_EQ(object->Lights[1], c.lights[1]) << what;
        EXPECT_EQ(object->Lights[2], c.lights[2]) << what;
        EXPECT_EQ(object->CastShadow, c.shadow) << what;
        EXPECT_EQ(object->Pickable, c.pickable) << what;
        EXPECT_EQ(object->Info.Group, c.group) << what;
    }
}

TEST_F(SceneMeshesTest, TheMarbleRoomsLoopPiecesShareOnePlaceButThree) {
    BuildEnvironment(1, true);
    // The common place of the loop pieces; the table holds only what is added to it. Piece 13 with
    // {6, -0.6, 1} comes to about (5.45, 0.02, 0.72).
    const D3DXVECTOR3 start(-0.55f, 0.62f, -0.28f);
    struct Case {
        int number;
        D3DXVECTOR3 offset;
        float yaw;
    };
    // Pieces 13, 14 and 20 are the three that are moved, and 20 is also the only one that is
    // turned.
    const Case cases[] = {{12, {0, 0, 0}, 0}, {13, {6, -0.6f, 1}, 0}, {14, {-4, 0.6f, 3}, 0},
                          {15, {0, 0, 0}, 0}, {16, {0, 0, 0}, 0},     {17, {0, 0, 0}, 0},
                          {18, {0, 0, 0}, 0}, {19, {0, 0, 0}, 0},     {20, {6, -0.8f, 1.3f}, 1}};
    for (const Case& c : cases) {
        const std::string file = "room" + std::to_string(c.number) + ".x";
        const engine::TD3DObject* piece = Object(file);
        ASSERT_NE(piece, nullptr) << file;
        const D3DXVECTOR3 expected = start + c.offset;
        // A small tolerance, since the place is a sum of two floats and may be rounded differently
        // from the one expected.
        EXPECT_NEAR(piece->Position.x, expected.x, 1e-5f) << file;
        EXPECT_NEAR(piece->Position.y, expected.y, 1e-5f) << file;
        EXPECT_NEAR(piece->Position.z, expected.z, 1e-5f) << file;
        EXPECT_FLOAT_EQ(piece->Rotation.y, c.yaw) << file;
    }
    // The relit pieces: 16 and 19 by the first light, 18 by the second, without shadows.
    for (const auto& [number, light] : {std::pair{16, 1}, std::pair{18, 2}, std::pair{19, 1}}) {
        // These three get a second light on top of the shadow light in slot 0, hence the two-pass
        // technique; the light tested is the one in slot 1.
        const engine::TD3DObject* piece = Object("room" + std::to_string(number) + ".x");
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->Lights[1], light) << number;
        EXPECT_FALSE(piece->CastShadow) << number;
        EXPECT_EQ(Technique(*piece), "PerPixelPointLightingMultiPass2") << number;
    }
}

// Where the device runs the per-pixel lighting the walls carry their normal maps and the
// white rows keep their own material.
TEST_F(SceneMeshesTest, WallsGetTheirNormalMapsWithPerPixelLighting) {
    // The fixture's device has to support the lighting; on one that does not, the walls get no
    // normal map and the checks below would mean nothing.
    ASSERT_TRUE(PixelLightingSupported);
    for (const auto& [scene, wall] : {std::pair<uint8_t, const char*>{1, "room1.x"}, {3, "room1a.x"}}) {
        BuildEnvironment(scene, true);
        const engine::TD3DObject* object = Object(wall);
        ASSERT_NE(object, nullptr) << wall;
        // Any index from 0 up is a map; -1 would be none.
        EXPECT_GE(object->NormalMapIndex, 0) << wall;
        EXPECT_FALSE(SameMaterial(object->Material, FullWhiteMaterial())) << wall;
    }
    // The loop ended in scene 3, so the marble room has to be built again before its mesh can be
    // looked up.
    BuildEnvironment(1, true);
    EXPECT_GE(Object("room1sb.x")->NormalMapIndex, 0) << "its technique was applied";
}

TEST_F(PlainDeviceTest, WhiteMeshesAndTheWoodGetTheirMaterialsAndTheWallsNoNormalMap) {
    struct Case {
        uint8_t scene;
        const char* file;
        bool white;
    };
    // The false rows matter as much as the true ones: they fail if every mesh of a room were
    // simply painted white.
    const Case cases[] = {
        {1, "room1.x", true},   {1, "room11.x", true},    {1, "room1f.x", true},  {1, "room1d.x", false},
        {1, "room12.x", false}, {2, "room1wall.x", true}, {2, "room1fa.x", true}, {2, "lrsofa.x", false},
        {3, "room1a.x", true},  {3, "room3w.x", true},    {3, "bed.x", false},    {5, "room3.x", true},
        {5, "torch.x", true},   {5, "schemel.x", true},   {5, "candle.x", false},
    };
    uint8_t built = 0;
    for (const Case& c : cases) {
        if (c.scene != built)
            BuildEnvironment(built = c.scene, true);
        const engine::TD3DObject* object = Object(c.file);
        ASSERT_NE(object, nullptr) << c.file;
        EXPECT_EQ(SameMaterial(object->Material, FullWhiteMaterial()), c.white) << c.file;
        // With no technique to run, the list of effects has to stay empty and not hold one that
        // failed.
        EXPECT_TRUE(object->Effects.empty()) << c.file << ": no technique runs here";
    }
    for (const auto& [scene, wall] : {std::pair<uint8_t, const char*>{1, "room1.x"}, {3, "room1a.x"}}) {
        BuildEnvironment(scene, true);
        // The same two walls that get a map on a device with per-pixel lighting have to stay at -1
        // here.
        EXPECT_EQ(Object(wall)->NormalMapIndex, -1) << wall;
    }

    // Needed again, because the loop above leaves scene 3 behind.
    BuildEnvironment(5, true);
    const engine::D3DMATERIAL9 w =
        engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.2f, 0.2f, 0.2f, 1}, 100);
    // Differs from the wood in the third colour, 0.5 against 0.2, and in the last component of the
    // fourth, 0.2 against 1. SameMaterial compares alpha too, so the two cannot be mixed up.
    const engine::D3DMATERIAL9 stove = engine::MakeMaterialEx(
        {1, 1, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 0.2f}, 100);
    for (const char* file : {"room31.x", "bucket.x", "chest2.x"})
        EXPECT_TRUE(SameMaterial(Object(file)->Material, w)) << file;
    EXPECT_TRUE(SameMaterial(Object("ofen.x")->Material, stove));
    // Slot 0 of the scene's lights is the stove, whose projector the shell takes.
    EXPECT_EQ(Object("room31.x")->ProjectorIndex, SceneLightIndex[0]);
}

TEST_F(SceneMeshesTest, TheWoodenRoomsShellTakesTheFirstLightsProjectorOnAnyDevice) {
    BuildEnvironment(5, true);
    // The projector is set whatever the device can do; only the material below depends on the
    // lighting.
    EXPECT_EQ(Object("room31.x")->ProjectorIndex, SceneLightIndex[0]);
    EXPECT_FALSE(SameMaterial(Object("room31.x")->Material,
                              engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {0.2f, 0.2f, 0.2f, 1},
                                                     {0.2f, 0.2f, 0.2f, 1}, 100)))
        << "the wood's material only without per-pixel lighting";
}

// Under the wooden room's ceiling (here one slab over the whole room)
// no place 0.6 rad above the board is far enough back to show the captured rows too: the
// start view comes nearer instead and looks down on every square and piece from White's side.
TEST_F(SceneMeshesTest, TheWoodenRoomsStartViewLooksDownOnEveryPieceUnderItsCeiling) {
    constexpr float Ceiling = 14;
    // Has to come before the build, which loads room31.x by name and so takes this slab for the
    // room's shell.
    AddBox("room31.x", 60, 1, Ceiling);
    BuildEnvironment(5, true);
    const engine::TKamera& camera = *engineObject->Cameras[engineObject->CurrentCamera];
    // Points from the camera to what it looks at, so a positive z means that the camera stands on
    // the low-z side, and x near 0 that it stands in the middle.
    const D3DXVECTOR3 toTarget = camera.Target - camera.Position;
    EXPECT_GT(toTarget.z, 0) << "behind White";
    EXPECT_NEAR(toTarget.x, 0, 1e-3f);
    // The angle below the horizontal: drop over horizontal distance. A target 10 lower and 10 away
    // would give atan2(10, 10), about 0.785 rad. The small allowance covers rounding.
    EXPECT_GE(std::atan2(-toTarget.y, std::hypot(toTarget.x, toTarget.z)), StartViewMinPitch - 1e-3f);
    EXPECT_LT(camera.Position.y, Ceiling);
    // View before projection, as D3DX multiplies the point as a row vector from the left.
    const engine::D3DXMATRIX viewProjection = engineObject->ViewMatrix * engineObject->ProjectionMatrix;
    for (const D3DXVECTOR3& corner : BoardViewPoints(camera.Target.y)) {
        D3DXVECTOR3 seen;
        // Divides by w, so the visible area runs from -1 to 1 in x and y, whatever the size of the
        // window.
        d3d::D3DXVec3TransformCoord(&seen, &corner, &viewProjection);
        EXPECT_LE(std::fabs(seen.x), 1.0f);
        EXPECT_LE(std::fabs(seen.y), 1.0f);
    }
}

TEST_F(SceneMeshesTest, AClickReachesTheWoodenRoomsBookAndCandle) {
    BuildEnvironment(5, true);
    for (const char* file : {"book.x", "candle.x"}) {
        const engine::TD3DObject* target = Object(file);
        ASSERT_NE(target, nullptr) << file;
        // The ray runs straight down through the object's own position, from 30 above to 30 below,
        // and so meets anything pickable that hangs over it.
        const D3DXVECTOR3 above = target->Position + D3DXVECTOR3(0, 30, 0);
        D3DXVECTOR3 hit, front;
        // The first argument is a mask with one bit per kind of object; here only the mesh objects
        // are tested.
        ASSERT_TRUE(engineObject->RayCollision(1u << engine::KIND_XOBJECT, above,
                                               target->Position - D3DXVECTOR3(0, 30, 0), hit, front, 1000, 0,
                                               false, -1, 0))
            << file;
        // Only the first hit counts, as it does for a click. Another object in front of the book
        // or candle would show here with a different index.
        const engine::TCollisionInfo& first = engineObject->CollisionHits.front();
        EXPECT_EQ(first.Info.Index, target->Info.Index) << file << ": nothing above it takes the click";
        EXPECT_EQ(first.Info.Group, 4) << file;
    }
}

// The flames of the fire preset as the factory is asked for them.
class FlamesTest : public SceneMeshesTest {
protected:
    struct Flame {
        D3DXVECTOR3 position;
        engine::D3DCOLOR colour;
    };
    // The base class goes first, because it prepares the engine; the fire factory is replaced
    // after it and before any scene is built.
    void SetUp() override {
        SceneMeshesTest::SetUp();
        engine::SceneFactories().ParticleFire = [this](int32_t Index, const D3DXVECTOR3& Position, int32_t,
                                                       float, float, const engine::D3DXVECTOR2&,
                                                       engine::D3DCOLOR Colour, int32_t, int32_t) {
            // Notes the request in the order of the calls, which the test later compares entry by
            // entry.
            flames.push_back({Position, Colour});
            // The engine still needs a particle system to own, so it gets one that does nothing.
            return std::make_unique<Bare>(Index, engine::KIND_PARTICLESYSTEM);
        };
    }
    // The least that can stand in for a fire: it supplies the two overrides and draws nothing.
    class Bare : public engine::TParticlesystem {
    public:
        using TParticlesystem::TParticlesystem;
        int32_t Render() override { return 0; }
        void SetVelocityScale(const D3DXVECTOR3&) override {}
    };
    // Counts the filled slots only; the list can contain empty ones, so Count() alone could be too
    // high.
    int32_t Images() const {
        int32_t count = 0;
        for (int32_t i = 0; i < engineObject->Images.Count(); ++i)
            count += engineObject->Images[i] != nullptr;
        return count;
    }
    std::vector<Flame> flames;
};

TEST_F(FlamesTest, TheBedroomAndTheWoodenRoomLightTheirCandlesAndSounds) {
    struct Case {
        uint8_t scene;
        std::vector<Flame> flames;
        int32_t images;
    };
    // The expected flames stand in the order in which the scene asks for them. Scene 3 has two in
    // one colour and no images, scene 5 two in different colours and four images.
    const Case cases[] = {
        {3, {{{-3.18f, 2.5f, 8.98f}, 0xFFFFF000}, {{6.2f, 4.5f, -32.3f}, 0xFFFFF000}}, 0},
        {5,
         {{{-13, 6.2f, -26}, 0x50FFA000}, {{5.71f, 5.45f, 2}, 0xA0FFFF00}},
         4}, // the stove fire, three cobwebs
    };
    for (const Case& c : cases) {
        // The factory only appends, so without this the second scene would start with the flames
        // of the first.
        flames.clear();
        BuildEnvironment(c.scene, true);
        // Stops on a wrong count, since the loop below uses one index for both lists.
        ASSERT_EQ(flames.size(), c.flames.size()) << int(c.scene);
        for (size_t i = 0; i < flames.size(); ++i) {
            EXPECT_EQ(flames[i].position, c.flames[i].position) << int(c.scene) << " flame " << i;
            EXPECT_EQ(flames[i].colour, c.flames[i].colour) << int(c.scene) << " flame " << i;
        }
        // The exact number also shows that a rebuild does not leave images of the previous scene
        // behind.
        EXPECT_EQ(Images(), c.images) << int(c.scene);
        EXPECT_GE(SceneSound, 0) << int(c.scene) << ": its ambient sound";
    }
}

// The scene animation of the game's tick on the rooms' own lights.
TEST_F(SceneMeshesTest, TheRoomLightsFlickerWithinTheirRanges) {
    ArrangeGameState({.GameObjectsReady = true});
    for (const uint8_t scene : {3, 5}) {
        BuildEnvironment(scene, true);
        const std::vector<engine::TEffectLight*> lights = SceneLights();
        // Both rooms have two lights; were the list empty, the loops below would check nothing.
        ASSERT_EQ(lights.size(), 2u);
        // The radii as the build leaves them, taken before the first tick to compare against.
        std::vector<float> first;
        for (const engine::TEffectLight* light : lights)
            first.push_back(light->Radius);
        bool changed = false;
        // Always flickering, at the low and the high end of the random numbers.
        for (const double value : {0.81, 0.999, 0.85, 0.9}) {
            // Fixes the random number for the whole tick, so the flicker is the same in every run.
            services.DefaultRandom = value;
            GameFrameTick();
            for (size_t i = 0; i < lights.size(); ++i) {
                // Both ends are allowed: a radius may sit exactly on its minimum or maximum.
                EXPECT_GE(lights[i]->Radius, lights[i]->MinRadius) << int(scene) << " light " << i;
                EXPECT_LE(lights[i]->Radius, lights[i]->MaxRadius) << int(scene) << " light " << i;
                // Collected over both lights and all four ticks, so one change is enough. Without
                // it lights that never move would pass, as their starting radius may well lie
                // within the range.
                changed = changed || lights[i]->Radius != first[i];
            }
        }
        EXPECT_TRUE(changed) << int(scene) << ": the flicker reached the scene's lights";
    }
}

} // namespace
} // namespace game::testing
