// The volcano and the space station built on the null device from small stand-in files:
// where their boards lie, their lights and shadow lights, emitters, pictures and ships,
// what spins, the station's slab and light colour, files that do not load, and the next
// build taking it all away.
#include "builder_fixture.h"

#include "game/board_terrain.h"
#include "game/game_state.h"
#include "game/pieces/game_physics.h"
#include "game/scenes/environment.h"
#include "game/scenes/start_view.h"

#include "scene/images/d2d_text.h"
#include "scene/images/d3d_image.h"
#include "scene/particles/particle_system.h"
#include "scene/terrain/sky_dome.h"
#include "scene_testing/x_mesh_text.h"
#include "vcl/bitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace game::testing {
namespace {

using engine::D3DCOLORVALUE;
using engine::D3DXVECTOR3;

// Allows 0.001 per component, enough for rounding in float positions and scales. What goes into
// each message, so a mismatch found in a loop or table names the item it belongs to.
void ExpectNear(const D3DXVECTOR3& Actual, const D3DXVECTOR3& Expected, const std::string& What) {
    EXPECT_NEAR(Actual.x, Expected.x, 1e-3) << What;
    EXPECT_NEAR(Actual.y, Expected.y, 1e-3) << What;
    EXPECT_NEAR(Actual.z, Expected.z, 1e-3) << What;
}

// Compares red, green and blue only. The alpha values in the expected colours below are not
// checked.
void ExpectColour(const D3DCOLORVALUE& Actual, const D3DCOLORVALUE& Expected, const std::string& What) {
    EXPECT_NEAR(Actual.r, Expected.r, 1e-5) << What;
    EXPECT_NEAR(Actual.g, Expected.g, 1e-5) << What;
    EXPECT_NEAR(Actual.b, Expected.b, 1e-5) << What;
}

// Every mesh here is written by SetUp as the same box, so the tests can check count, place, scale,
// lights and technique, but nothing that depends on a mesh's real shape.
const char* const SceneMeshes[] = {"vulkan.x",    "stbase.x",   "mbt.x",           "ufo.x",
                                   "vulksmall.x", "env3.x",     "env31.x",         "env32.x",
                                   "env3c.x",     "sfplanet.x", "spacefreighter.x"};
const char* const ScenePictures[] = {"sandw.jpg", "dirtb.jpg",   "cage.jpg",    "env3.jpg",    "env31.jpg",
                                     "env32.jpg", "env33.jpg",   "env34.jpg",   "env35.jpg",   "env36.jpg",
                                     "env37.jpg", "floor2b.jpg", "black12.jpg", "border7.jpg", "skyb3.jpg",
                                     "ssail.jpg", "stbase.jpg"};
const char* const Sprites[] = {"flmglint.tga", "shine3.tga", "smoke2.tga", "burning4.tga"};

// The landscape's height map: 80 x 80 pixels, every second one a vertex, 39 x 39 cells.
constexpr int32_t LandscapeCells = 39;

class VolcanoSpaceTest : public BuilderTest {
protected:
    // The files must exist before BuildEnvironment runs, because a build logs a missing file and
    // carries on without its object. A mesh or picture newly used by either scene therefore needs
    // an entry in the lists above.
    void SetUp() override {
        BuilderTest::SetUp();
        for (const char* mesh : SceneMeshes)
            AddBox(mesh, 2, 1);
        for (const char* picture : ScenePictures)
            AddPicture(picture, 0x808080);
        // The pictures are told apart by their content, whatever their names say.
        for (const char* sprite : Sprites)
            folder.Add(std::string("Textures/") + sprite, scene::testing::SolidBmp(0xFFFFFF));
        vcl::TBitmap heights;
        heights.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        // 2 * (39 + 1) = 80 pixels a side. Every second pixel is a vertex, which gives 40 vertices
        // and so 39 cells between them.
        heights.SetSize(2 * (LandscapeCells + 1), 2 * (LandscapeCells + 1));
        heights.SaveToFile(folder.Path() + "/Textures/amap1.bmp");
        for (const char* model : {"ssail.md2", "stbase.md2"})
            AddModel(model);
    }

    // The mesh objects of a file, in creation order.
    std::vector<engine::TD3DObject*> ObjectsOf(const std::string& File) const {
        std::vector<engine::TD3DObject*> found;
        for (int32_t i = 0; i < engineObject->XObjects.Count(); ++i) {
            engine::TD3DObject* object = engineObject->XObjects[i];
            // Passes over empty slots and objects that come from no file. The test for an index
            // below 0 has to stand before XFiles is read with it.
            if (!object || object->GetXFileIndex() < 0)
                continue;
            const engine::TXFile* file = engineObject->XFiles[object->GetXFileIndex()];
            // Matching the end of the name accepts a folder in front of it. No name in SceneMeshes
            // is the end of another, so "env3.x" finds neither env31.x nor env3c.x; a new mesh
            // name has to keep that true.
            if (file && file->GetName().ends_with(File))
                found.push_back(object);
        }
        return found;
    }

    // For files placed exactly once. A wrong count is reported but does not stop the test: with
    // several objects the first is returned, and with none at(0) throws instead of giving a
    // reference to nothing.
    engine::TD3DObject& The(const std::string& File) const {
        const std::vector<engine::TD3DObject*> found = ObjectsOf(File);
        EXPECT_EQ(found.size(), 1u) << File;
        return *found.at(0);
    }

    // Object.Lights holds indices into EffectLights. A slot without a light, holding a negative
    // index, becomes a huge size_t, and at() throws on it.
    const engine::TEffectLight& LightOf(const engine::TRenderobject& Object, size_t Slot = 0) const {
        return engineObject->EffectLights.at(size_t(Object.Lights[Slot]));
    }

    // Keeps the order of the engine's list, on which the emitter test relies when it picks
    // emitters by position. The cast yields null for an empty slot as well as for another kind of
    // system, so both are left out.
    std::vector<scene::TParticlesystem*> Emitters() const {
        std::vector<scene::TParticlesystem*> found;
        for (int32_t i = 0; i < engineObject->ParticleSystems.Count(); ++i)
            if (auto* p = dynamic_cast<scene::TParticlesystem*>(engineObject->ParticleSystems[i]))
                found.push_back(p);
        return found;
    }

    // Count() covers null slots too, so lists that may keep emptied slots are measured by their
    // non-null entries.
    template <class T> int32_t Used(const T& List) const {
        int32_t count = 0;
        for (int32_t i = 0; i < List.Count(); ++i)
            count += List[i] != nullptr;
        return count;
    }
};

TEST_F(VolcanoSpaceTest, TheVolcanoBoardLiesOnTheLandscapeCells27To34) {
    // Environment 6 is the volcano and 7 the space station throughout these tests.
    BuildEnvironment(6, true);
    scene::TD3DTerrain* landscape = BoardTerrain();
    ASSERT_NE(landscape, nullptr);
    EXPECT_EQ(landscape->CellsX, LandscapeCells);
    EXPECT_EQ(engineObject->Terrains.Count(), 1) << "no 8 x 8 board terrain of its own";
    // Row 0 is rank 8, so {0, 0} is a8 and {7, 7} is h1. The offset is 27 on both axes: 27 + 7 =
    // 34.
    const engine::TPos a8 = SquareToCell({0, 0}), h1 = SquareToCell({7, 7});
    EXPECT_EQ(a8.X, 27);
    EXPECT_EQ(a8.Y, 27);
    EXPECT_EQ(h1.X, 34);
    EXPECT_EQ(h1.Y, 34);
    const engine::TFloatRect cell = landscape->GetCellRect({27, 27});
    // CellRect holds the larger x first and the smaller second. The cell compared is the one under
    // a8, so the board's geometry has to come from the landscape itself.
    EXPECT_FLOAT_EQ(BoardGeometry.CellRect[0], cell.MaxX);
    EXPECT_FLOAT_EQ(BoardGeometry.CellRect[1], cell.MinX);
    EXPECT_NEAR(BoardSquareWidth(), 3.2f, 1e-4) << "every second pixel a vertex, 1.6 apart";
    // Labels of 0.25 x 0.5 (the scene unit) x 2 (the doubled label size).
    EXPECT_EQ(LabelCount(), 32);
    auto* label = dynamic_cast<scene::TD2DText*>(engineObject->D2DTexts[0]);
    ASSERT_NE(label, nullptr);
    // 0.25 x 0.5 x 2 = 0.25: the scene unit and the doubled label size cancel out.
    EXPECT_FLOAT_EQ(label->SizeX, 0.25f);
    // The landscape's look: quad tree, normal map, the craft's light as its extra light.
    EXPECT_EQ(landscape->QuadTreeDepth, 2);
    EXPECT_GE(landscape->NormalMapIndex, 0);
    EXPECT_EQ(landscape->Lights[1], SceneLightIndex[0]);
    EXPECT_FALSE(PhysicsActive);
}

// The volcano stands far to the left behind Black's side: the start view turns towards the
// board's h1 corner and looks from low over the board at a raised target, so that the cone
// rises behind the board, with every square and piece in the picture. The next build clears
// the landmark.
TEST_F(VolcanoSpaceTest, TheVolcanosStartViewLooksOverTheBoardTowardsTheCone) {
    BuildEnvironment(6, true);
    const engine::TKamera& camera = *engineObject->Cameras[engineObject->CurrentCamera];
    // The optional is dereferenced from here on, so the test must stop if the build set no
    // backdrop.
    ASSERT_TRUE(StartViewBackdrop.has_value());
    const float rise = StartViewBackdrop->TargetRise;
    // Points from the target to the camera, so the angles below describe where the camera stands
    // and not where it looks.
    const D3DXVECTOR3 fromTarget = camera.Position - camera.Target;
    // The angle is 0 when the camera stands straight towards negative z from its target and grows
    // as it moves towards positive x. The volcano lies at negative x, so the largest positive turn
    // puts the camera on the opposite side.
    EXPECT_NEAR(std::atan2(fromTarget.x, -fromTarget.z), StartViewMaxBackdropTurn, 1e-3f)
        << "turned as far as allowed towards the side opposite the volcano";
    // The pitch is the camera's height above the target against its horizontal distance from it,
    // which the turn does not change.
    EXPECT_NEAR(std::atan2(fromTarget.y, std::hypot(fromTarget.x, fromTarget.z)), StartViewBackdrop->Pitch,
                1e-3f);
    const engine::D3DXMATRIX viewProjection = engineObject->ViewMatrix * engineObject->ProjectionMatrix;
    // The target was raised above the board by TargetRise; taking that off gives the height of the
    // board, where the view points have to lie.
    const float boardY = camera.Target.y - rise;
    for (const D3DXVECTOR3& point : BoardViewPoints(boardY)) {
        D3DXVECTOR3 seen;
        d3d::D3DXVec3TransformCoord(&seen, &point, &viewProjection);
        // The transform divides by w, so the picture runs from -1 to 1 both ways. Testing the
        // larger of the two magnitudes covers all four edges at once.
        EXPECT_LE(std::max(std::fabs(seen.x), std::fabs(seen.y)), 1.0f);
    }
    // The volcano's foot on the board's side lies in the picture's upper half, behind the board.
    const D3DXVECTOR3 foot = StartViewBackdrop->Point + D3DXVECTOR3(60, 0, -25);
    D3DXVECTOR3 seen;
    d3d::D3DXVec3TransformCoord(&seen, &foot, &viewProjection);
    EXPECT_LE(std::fabs(seen.x), 1.0f);
    // In these coordinates y grows upwards from 0 at the middle of the picture.
    EXPECT_GT(seen.y, 0.0f);

    BuildEnvironment(7, true);
    EXPECT_FALSE(StartViewBackdrop.has_value());
}

TEST_F(VolcanoSpaceTest, EveryVolcanoMeshHasItsTechniqueAndShadowLight) {
    BuildEnvironment(6, true);
    // Main light, volcano glow, three statue bases, the craft's light S0.
    ASSERT_EQ(engineObject->EffectLights.size(), 6u);
    engine::TD3DObject& volcano = The("vulkan.x");
    const engine::TEffectLight& glow = LightOf(volcano);
    ExpectNear(glow.Position, {-110, 16, 50}, "glow");
    ExpectColour(glow.Diffuse, {1, 0.8f, 0, 1}, "glow");
    EXPECT_FLOAT_EQ(glow.MaxRadius, 20);
    EXPECT_FLOAT_EQ(glow.Radius, 15);
    EXPECT_EQ(Technique(volcano), "PerPixelPointLighting");
    EXPECT_GE(volcano.TextureIndex, 0);
    EXPECT_FALSE(volcano.CastShadow) << "its glow burns inside it";

    struct Base {
        D3DXVECTOR3 position, scaled;
        D3DCOLORVALUE colour;
        float range;
    };
    // The rows follow the order in which the build creates the bases, which is also the order
    // ObjectsOf returns. Reordering the build calls breaks the pairing even if each base is right.
    const Base bases[] = {{{10, 8, -140}, {0.02f, 0.05f, 0.3f}, {1, 1, 1, 1}, 100},
                          {{120, 7, 0}, {0.3f, 0.05f, 0.05f}, {1, 1, 0.2f, 1}, 80},
                          {{-20, 4, 85}, {0.2f, 0.07f, 0.08f}, {1, 0.2f, 0.2f, 1}, 80}};
    const std::vector<engine::TD3DObject*> statues = ObjectsOf("stbase.x");
    ASSERT_EQ(statues.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("statue base " + std::to_string(i));
        ExpectNear(statues[i]->Position, bases[i].position, "position");
        ExpectNear(statues[i]->Scale, bases[i].scaled, "scale");
        const engine::TEffectLight& light = LightOf(*statues[i]);
        // Each base has its own light 20 above it: the first, at (10, 8, -140), is lit from (10,
        // 28, -140).
        ExpectNear(light.Position, bases[i].position + D3DXVECTOR3(0, 20, 0), "light");
        // The base's tint is carried by the light's ambient part, while the specular part stays
        // white for all three.
        ExpectColour(light.Ambient, bases[i].colour, "light");
        ExpectColour(light.Specular, {1, 1, 1, 1}, "specular");
        EXPECT_FLOAT_EQ(light.MaxRadius, bases[i].range);
        EXPECT_EQ(Technique(*statues[i]), "PerPixelPointLighting");
        EXPECT_FALSE(statues[i]->CastShadow) << "lit from straight above";
    }

    const int32_t s0 = SceneLightIndex[0];
    // Stops here on -1, which means no light; the subscript on the next line does not check its
    // range.
    ASSERT_GE(s0, 0);
    ExpectNear(engineObject->EffectLights[size_t(s0)].Position, {40, 14, 76}, "S0");
    // Both meshes hold the index of the same light, so a change to S0 affects them together.
    EXPECT_EQ(The("mbt.x").Lights[0], s0);
    EXPECT_EQ(The("ufo.x").Lights[0], s0);
    EXPECT_TRUE(The("ufo.x").CastShadow);

    const std::vector<engine::TD3DObject*> small = ObjectsOf("vulksmall.x");
    ASSERT_EQ(small.size(), 3u);
    for (const engine::TD3DObject* v : small) {
        EXPECT_EQ(Technique(*v), "NormalMappingPointLighting");
        // 0 is a valid index, so a loaded map is recognised by an index of at least 0.
        EXPECT_GE(v->NormalMapIndex, 0);
        EXPECT_FALSE(v->Pickable);
        EXPECT_TRUE(v->CastShadow);
    }
}

TEST_F(VolcanoSpaceTest, TheVolcanoEmittersAndTheSmallFiresShareOneRecord) {
    BuildEnvironment(6, true);
    const std::vector<scene::TParticlesystem*> emitters = Emitters();
    // Crater, the craft's glow, the smoke, three small fires.
    ASSERT_EQ(emitters.size(), 6u);
    // Emitters are picked by creation order: 0 crater, 1 glow, 2 smoke, 3 to 5 the fires. An
    // emitter added between them shifts every later index.
    ExpectNear(emitters[0]->Params.Position, {-120, 11, 50}, "crater");
    EXPECT_FLOAT_EQ(emitters[0]->Params.StartWidth, 50);
    // The same point as light S0, so the visible glow and the light it seems to cast coincide.
    ExpectNear(emitters[1]->Params.Position, {40, 14, 76}, "glow");
    EXPECT_EQ(emitters[2]->Params.MaxParticles, 200);
    const D3DXVECTOR3 fires[] = {{-50, 1.4f, -18}, {-40, 3.5f, 20}, {-30, 3.5f, -65}};
    for (size_t i = 0; i < 3; ++i) {
        // Only the position differs from fire to fire; spread, life, height and acceleration must
        // be equal in all three.
        const engine::TParticleParams& p = emitters[3 + i]->Params;
        ExpectNear(p.Position, fires[i], "fire");
        EXPECT_FLOAT_EQ(p.Spread, 0.5f);
        EXPECT_FLOAT_EQ(p.Life, 1.1f);
        EXPECT_FLOAT_EQ(p.StartHeight, 30);
        ExpectNear(p.Acceleration, {0, 20, 0}, "rise");
    }
}

TEST_F(VolcanoSpaceTest, TheCraftShipsAndSkyDomesSpinWithTheFrames) {
    BuildEnvironment(6, true);
    engine::TD3DObject& craft = The("ufo.x");
    ASSERT_NE(engineObject->SkyDome, nullptr);
    // The dome is measured as a difference from its starting angle, whereas the craft is compared
    // with an absolute angle and so has to start at 0.
    const float domeStart = engineObject->SkyDome->Rotation.y;
    for (int i = 0; i < 20; ++i)
        Frame(0.1);
    // 20 frames of 0.1 add up to 2, so 2 radians mean a rate of 1, and the dome's 0.04 a rate of
    // 0.02. The tolerance of 0.1 is one frame's turn at rate 1.
    EXPECT_NEAR(craft.Rotation.y, 2.0f, 0.1f);
    EXPECT_NEAR(craft.Rotation.x, -1.5708f, 1e-4) << "it keeps its tilt";
    EXPECT_NEAR(engineObject->SkyDome->Rotation.y - domeStart, 0.04f, 0.005f);
    EXPECT_GE(dynamic_cast<scene::TD3DSkyDome&>(*engineObject->SkyDome).SkyTexture, 0);
    EXPECT_FLOAT_EQ(LightOf(The("vulkan.x")).Radius, 15) << "the volcano's lights do not flicker";

    // This build removes the volcano's objects, so the craft reference taken above must not be
    // used after it.
    BuildEnvironment(7, true);
    // The loop below reads slots 0 to 2 directly, so the three ships have to fill the list's first
    // slots.
    ASSERT_EQ(Used(engineObject->MD2Objects), 3);
    for (int i = 0; i < 20; ++i)
        Frame(0.1);
    // Rates per ship: after a total time of 2 the first two have turned by 2 radians, the third by
    // 0.4.
    const float spins[] = {1, 1, 0.2f};
    for (int32_t i = 0; i < 3; ++i) {
        const engine::TD3DMD2& ship = *engineObject->MD2Objects[i];
        EXPECT_NEAR(ship.Rotation.y, 2 * spins[i], 0.1f) << "ship " << i;
        EXPECT_FALSE(ship.Lighting);
    }
    EXPECT_FLOAT_EQ(engineObject->SkyDome->Rotation.y, 0) << "space's sky stands still";
}

TEST_F(VolcanoSpaceTest, TheStationCarriesTheBoardOnItsDeck) {
    BuildEnvironment(7, true);
    ASSERT_NE(BoardTerrain(), nullptr);
    // Unlike the volcano, the station uses a separate 8 x 8 terrain: 8 x 0.81 = 6.48 from edge to
    // edge.
    EXPECT_EQ(BoardTerrain()->CellsX, 8);
    EXPECT_NEAR(BoardSquareWidth(), 0.81f, 1e-5);
    EXPECT_EQ(BoardObjectIndex, -1);

    engine::TD3DObject& deck = The("env3c.x");
    engine::TObjectInfo info;
    deck.GetObjectInfo(info);
    // The slab is the deck's bounding box in world coordinates, so it follows the mesh's position
    // and scale.
    ExpectNear(BoardSlab.Min, info.WorldBox.Min, "slab minimum");
    ExpectNear(BoardSlab.Max, info.WorldBox.Max, "slab maximum");
    // Two empty boxes would also be equal, so this makes sure that the slab has an extent.
    EXPECT_NE(BoardSlab.Max.x, BoardSlab.Min.x);
    EXPECT_TRUE(deck.Pickable);
    EXPECT_EQ(Technique(deck), "NormalMappingPointLighting");
    EXPECT_GE(deck.NormalMapIndex, 0);

    struct Part {
        const char* file;
        bool pickable, shadow;
    };
    for (const Part& p :
         {Part{"env3.x", false, false}, Part{"env31.x", false, false}, Part{"env32.x", true, true}})
        for (const engine::TD3DObject* object : ObjectsOf(p.file)) {
            EXPECT_EQ(object->Pickable, p.pickable) << p.file;
            EXPECT_EQ(object->CastShadow, p.shadow) << p.file;
            EXPECT_EQ(Technique(*object), "PerPixelPointLighting") << p.file;
        }
    // Two objects share this file, which is why the loop above goes through ObjectsOf and not The.
    EXPECT_EQ(ObjectsOf("env31.x").size(), 2u);
    for (const char* distant : {"spacefreighter.x", "sfplanet.x"}) {
        // The distant objects take neither the fixed lighting nor an effect, so the scene's lights
        // do not change them.
        EXPECT_FALSE(The(distant).Lighting) << distant;
        EXPECT_TRUE(The(distant).Effects.empty()) << distant;
    }
}

TEST_F(VolcanoSpaceTest, TheStationPicturesAreStripsAtTheirOwnSpeeds) {
    BuildEnvironment(7, true);
    struct Picture {
        D3DXVECTOR3 position;
        float size;
        int8_t speed;
    };
    // Rows follow the slots of the engine's image list. Size and speed vary independently: both
    // 0.6 pictures stand near the z ends, yet one runs at speed 1 and the other at 4.
    const Picture pictures[] = {{{-1.3f, 0.6f, 8.6f}, 0.6f, 1}, {{2.7f, 0.55f, 8.6f}, 1, 4},
                                {{-2.7f, 0.55f, -8.6f}, 1, 4},  {{-7.5f, 1, 4.3f}, 2, 1},
                                {{7.2f, 1, -4.2f}, 2, 1},       {{1.3f, 0.6f, -8.5f}, 0.6f, 4}};
    ASSERT_EQ(Used(engineObject->Images), 6);
    for (int32_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("picture " + std::to_string(i));
        auto& image = dynamic_cast<scene::TD3DImage&>(*engineObject->Images[i]);
        ExpectNear(image.Position, pictures[i].position, "position");
        EXPECT_FLOAT_EQ(image.BaseSize.x, pictures[i].size);
        EXPECT_FALSE(image.Pickable);
        // Animation(0) is read next, so a picture without an animation has to end the test here.
        ASSERT_EQ(image.AnimationCount(), 1);
        EXPECT_EQ(image.Animation(0)->Speed, pictures[i].speed);
        EXPECT_EQ(image.Animation(0)->FrameCount, 4);
        EXPECT_EQ(image.Animation(0)->PlayMode, 8);
    }
}

// The hull's lighting technique decides the main light's blue; a device without per-pixel
// lighting cannot run it.
class SpaceLightTest : public VolcanoSpaceTest, public ::testing::WithParamInterface<bool> {};

// Runs once with per-pixel lighting and once without. The hull carries an effect only in the first
// case, and the expected blue is 0.8 there and 1.0 otherwise.
TEST_P(SpaceLightTest, TheMainLightIsPalerWhereTheHullIsLitPerPixel) {
    const bool perPixel = GetParam();
    // Both changes have to precede BuildEnvironment, since techniques and light colours are
    // settled during the build.
    if (!perPixel) {
        WriteLightingEffect(true);
        ArrangeGameState({.PixelLightingSupported = false});
    }
    BuildEnvironment(7, true);
    EXPECT_EQ(The("env3.x").Effects.empty(), !perPixel);
    const D3DCOLORVALUE blue{0, 0.5f, perPixel ? 0.8f : 1.0f, 1};
    ExpectColour(engineObject->EffectLights[0].Diffuse, blue, "diffuse");
    ExpectColour(engineObject->EffectLights[0].Ambient, blue, "ambient");
    ExpectColour(engineObject->EffectLights[0].Specular, {1, 1, 1, 1}, "specular");
}

INSTANTIATE_TEST_SUITE_P(PerPixelAndPlain, SpaceLightTest, ::testing::Bool());

TEST_F(VolcanoSpaceTest, MissingFilesAreLoggedAndTheBoardStillStands) {
    // SetUp has written these files, so taking them away before the first build leaves just these
    // loads to fail.
    for (const char* file :
         {"Textures/amap1.bmp", "Data/vulkan.x", "Data/env3.x", "Data/env3c.x", "Data/ssail.md2"})
        std::filesystem::remove(folder.Path() + "/" + file);
    BuildEnvironment(6, true);
    EXPECT_TRUE(Logged("amap1.bmp"));
    EXPECT_TRUE(Logged("vulkan.x"));
    ASSERT_NE(BoardTerrain(), nullptr);
    EXPECT_EQ(BoardTerrain()->CellsX, 8) << "the board's own terrain instead";
    // Without the landscape the offset of 27 is gone, and a8 is cell 0 of the board's terrain.
    EXPECT_EQ(SquareToCell({0, 0}).X, 0);
    EXPECT_EQ(ObjectsOf("stbase.x").size(), 3u) << "the rest is built";

    BuildEnvironment(7, true);
    EXPECT_TRUE(Logged("env3.x"));
    EXPECT_TRUE(Logged("ssail.md2"));
    EXPECT_EQ(BoardSlab.Min, D3DXVECTOR3(0, 0, 0)) << "no deck, no slab";
    // With no hull mesh there is no per-pixel hull either, so the light keeps the full blue of 1.
    ExpectColour(engineObject->EffectLights[0].Diffuse, {0, 0.5f, 1, 1}, "no hull");
    EXPECT_EQ(LabelCount(), 32);
}

TEST_F(VolcanoSpaceTest, TheNextBuildTakesBothScenesAway) {
    BuildEnvironment(6, true);
    BuildEnvironment(7, true);
    EXPECT_EQ(ObjectsOf("vulkan.x").size(), 0u);
    EXPECT_EQ(Emitters().size(), 0u) << "space has no emitters";
    // Only the main light is left of the volcano's six.
    EXPECT_EQ(engineObject->EffectLights.size(), 1u);
    // Back to -1, since an index kept from the longer list could point past the end of the new
    // one.
    EXPECT_EQ(SceneLightIndex[0], -1);
    // Environment 0 has no ships, pictures or sky dome, so whatever is found now would be left
    // over from the station.
    BuildEnvironment(0, true);
    EXPECT_EQ(Used(engineObject->MD2Objects), 0);
    EXPECT_EQ(Used(engineObject->Images), 0);
    EXPECT_EQ(engineObject->SkyDome, nullptr);
    EXPECT_EQ(ObjectsOf("env3c.x").size(), 0u);
}

} // namespace
} // namespace game::testing
