// The landscape's tables: its lights, the meshes with their later scaling and box
// geometries, the grass fields and the particle emitters. Placements that the landscape's
// description leaves free are those its meshes were made for (a mesh made in place stands
// at the origin with scale 1); rocks and trees stand on the surface.
#include "scene_landscape.h"

#include "game/game_state.h"
#include "scene_effects.h"
#include "scene_rows.h"

#include "os/log.h"
#include "scene/images/image_array.h"
#include "scene/terrain/d3d_terrain.h"

namespace game {

namespace {

using namespace scene_kit;
using engine::D3DXVECTOR2;

constexpr D3DCOLORVALUE Glow{0.5f, 0.5f, 1, 1};

const TSceneLightRow LandscapeLights[] = {
    {{-4, 10, -60}, Glow, Glow, WhiteLight, 50, 5, 50},
    {{15, 10, 55}, Glow, Glow, WhiteLight, 50, 5, 50},
    {{-42, 10, 11.4f}, Glow, Glow, WhiteLight, 50, 5, 50},
    {{18, 0, -33}, {0.7f, 0.7f, 0, 1}, {1, 0.7f, 0, 1}, WhiteLight, 20, 5, 13},
};

// ---- the landscape terrain

constexpr const char* Ground = "veg004.jpg";
// The squares' cells 12..19 x 10..17 and a ring of one cell around them.
constexpr int32_t RetexturedFirst[2] = {11, 9}, RetexturedLast[2] = {20, 18};

scene::TD3DTerrain* CreateLandscape(engine::TEngine& E) {
    const int32_t index = E.CreateTerrainFromHeightMap("amap2.bmp", Ground, D3DXVECTOR3(0, -6.5f, 0), 0.05f,
                                                       0.8f, 1.0f, 4, 4, 10, 10, 0, 1, 5);
    auto* terrain = dynamic_cast<scene::TD3DTerrain*>(E.Terrains[index]);
    if (!terrain) {
        os::Log("Environment: the landscape \"amap2.bmp\" did not load and is left out");
        return nullptr;
    }
    BoardTerrainIndex = index;
    terrain->Lights[1] = SceneLightIndex[S3];
    const int32_t texture = E.GetTexture(Ground, false, -1);
    for (int32_t x = RetexturedFirst[0]; x <= RetexturedLast[0]; ++x)
        for (int32_t z = RetexturedFirst[1]; z <= RetexturedLast[1]; ++z)
            terrain->SetCellTextures({x, z}, -1, texture, -1, -1, -1, -1, -1);
    return terrain;
}

// ---- the meshes

// How a row's place is found: as it stands, or on the landscape's surface below it (with
// Lift added to the surface's height).
enum class TStand : uint8_t { AsGiven, OnSurface };

struct TLandscapeRow {
    TSceneMeshRow Mesh;
    D3DXVECTOR3 Later{1, 1, 1}; // the object's own scale after its creation
    bool BoxGeom = false;       // a static box geometry: the pieces collide with it
    TStand Stand = TStand::AsGiven;
    float Lift = 0;
};

// The three crystals stand as high above the ground as the first one: CrystalLift is
// replaced by the first one's height above the surface.
constexpr float CrystalLift = 1e9f;

const TLandscapeRow LandscapeMeshes[] = {
    {{"stones3.x", {32, 2, 41}, {0, 0.9f, 0}, Even(0.08f), PP2, S1, NoLight, NoLight, NoShadow}},
    {{"stone2.x", {-20, -6.5f, 26}, {1.57f, 1.57f, 0.2f}, Even(1), PP, NoLight, NoLight, NoLight, NoShadow},
     {0.1f, 0.24f, 0.1f},
     true},
    {{"ftree.x", Origin, Origin, Even(1), PP, NoLight, NoLight, NoLight, NoShadow}, Even(1), true},
    {{"crate.x", Origin, Origin, Even(1), PP3, S3, S0}},
    {{"crystal.x", {15, -3, 55}, Origin, Even(1), PP, NoLight, NoLight, S1, NoShadow, "glass2.jpg"},
     Even(0.2f),
     true},
    {{"crystal.x", {-4, 0, -60}, Origin, Even(1), PP, NoLight, NoLight, S0, NoShadow, "glass2.jpg"},
     Even(0.2f),
     true,
     TStand::OnSurface,
     CrystalLift},
    {{"crystal.x", {-42, 0, 11.4f}, Origin, Even(1), PP, NoLight, NoLight, S2, NoShadow, "glass2.jpg"},
     {0.15f, 0.2f, 0.15f},
     true,
     TStand::OnSurface,
     CrystalLift},
    {{"berg2.x", {0, -9, -78}, Origin, Even(1), PP2, S0, NoLight, NoLight, 0, "berg.jpg"},
     {1.5f, 0.8f, 0.5f},
     true},
    {{"berg2.x", {-100, -9, 0}, Origin, Even(1), PP2, S2, NoLight, NoLight, 0, "berg.jpg"},
     {0.2f, 1, 4},
     true},
    {{"felsen.x", {26, 0, 47}, Origin, Even(1), PP2, S1, NoLight, NoLight, NoShadow, "berg.jpg"},
     {2, 0.5f, 0.6f},
     true,
     TStand::OnSurface},
    {{"felsen.x", {-40, 0, -44}, Origin, Even(1), PP, NoLight, NoLight, NoLight, NoShadow, "berg.jpg"},
     {0.3f, 0.2f, 1},
     true,
     TStand::OnSurface},
    {{"felsen.x",
      {-72, 0, -62},
      Origin,
      Even(1),
      NoTechnique,
      NoLight,
      NoLight,
      NoLight,
      NoShadow,
      "berg.jpg"},
     {0.8f, 0.2f, 0.3f},
     true,
     TStand::OnSurface},
    {{"campfire.x", {18, -6.2f, -35}, Origin, Even(1), PP2, S3, NoLight, NoLight, NoShadow},
     Even(0.6f),
     true},
    {{"baum.x", Origin, Origin, Even(1), PP, NoLight, NoLight, NoLight, NoShadow, "bark01.jpg"},
     Even(0.6f),
     true},
    {{"monstertree.x", Origin, Origin, Even(1), PP, NoLight, NoLight, NoLight, NoShadow, "", "t1_nr.jpg"},
     Even(0.1f)},
};

// Made after the grass.
const TLandscapeRow LandscapeTrees[] = {
    {{"tree09.x", {-35, -4, 30}, {0, 2.5f, 0.2f}, Even(1), NoTechnique, NoLight, NoLight, NoLight, NoShadow},
     Even(6)},
    {{"tree09.x", {25, 0, 56}, Origin, Even(1), NoTechnique, NoLight, NoLight, NoLight, NoShadow},
     Even(5),
     false,
     TStand::OnSurface},
    {{"tree09.x", {32, 0, -20}, Origin, Even(1), NoTechnique, NoLight, NoLight, NoLight, NoShadow},
     Even(5),
     false,
     TStand::OnSurface},
    {{"tree03.x", {35, 0, 28}, Origin, Even(1), NoTechnique, NoLight, NoLight, NoLight, NoShadow},
     Even(6),
     false,
     TStand::OnSurface},
};

class TLandscapePlacer {
public:
    TLandscapePlacer(engine::TEngine& E, scene::TD3DTerrain* Land) : e(E), land(Land) {
        // The first crystal's height above the ground.
        crystalLift = -3 - Surface({15, 0, 55}).y;
    }

    void Place(const TLandscapeRow& Row) {
        TSceneMeshRow row = Row.Mesh;
        if (Row.Stand == TStand::OnSurface)
            row.Position =
                Surface(row.Position) + D3DXVECTOR3(0, Row.Lift == CrystalLift ? crystalLift : Row.Lift, 0);
        const int32_t index = PlaceSceneMesh(row);
        if (index < 0)
            return;
        engine::TD3DObject& object = *e.XObjects[index];
        object.SetScale(Row.Later);
        if (Row.BoxGeom && object.CreateGeom(engine::GEOM_BOX, false))
            object.UsePhysics = true;
    }

private:
    // The landscape's surface below P; P itself at the landscape's height off the grid or
    // without a landscape.
    D3DXVECTOR3 Surface(const D3DXVECTOR3& P) const {
        float height = -6.5f;
        if (land)
            land->GetHeight(height, P.x, P.z);
        return {P.x, height, P.z};
    }

    engine::TEngine& e;
    scene::TD3DTerrain* land;
    float crystalLift = 0;
};

// ---- grass and particles

struct TGrassField {
    D3DXVECTOR3 From, To;
    D3DXVECTOR2 Size;
};

const TGrassField GrassFields[] = {
    {{-40, -4, 30}, {30, -4, 57}, {10, 5}},
    {{-50, -4, -50}, {50, -4, -40}, {10, 3}},
    {{18, -4, -14}, {46, -4, 25}, {10, 7}},
    {{-14, -4, -13}, {-42, -4, 24}, {10, 7}},
};

void AddGrass(engine::TEngine& E) {
    constexpr uint8_t Flags = 22;
    constexpr int32_t Count = 8;
    constexpr uint32_t Colour = 0xA078F078;
    for (const TGrassField& field : GrassFields) {
        const int32_t index =
            E.CreateImageArray(field.From, field.To, D3DXVECTOR3(0.02f, 0, 0.02f), Count, Count, field.Size,
                               Flags, "grass1.tga", int32_t(Colour), 0.1f, 0.1f, 0);
        auto* grass = dynamic_cast<scene::TImageArray*>(E.ImageArrays[index]);
        if (!grass)
            continue;
        // Drawn by the fixed pipeline: the lighting technique draws the billboards opaque, so
        // the clear parts of the grass picture would show as black boards.
        grass->SetTextureRepeat(3, 1);
    }
}

constexpr uint8_t EmitterMode = 13;

const TSceneEmitter Campfire{.Texture = "burning4.tga",
                             .Mode = EmitterMode,
                             .Params = {.Position = {18, -6, -36},
                                        .Spread = 1,
                                        .MinVelocity = {-0.1f, 0.1f, -0.1f},
                                        .MaxVelocity = {0.1f, 0.2f, 0.1f},
                                        .Acceleration = {0, 8, 0},
                                        .Rate = 8,
                                        .Life = 1.5f,
                                        .MaxParticles = 50,
                                        .StartWidth = 2,
                                        .StartHeight = 2,
                                        .EndWidth = 10,
                                        .EndHeight = 20,
                                        .StartColor = {1, 1, 0, 1},
                                        .EndColor = {1, 1, 0.5f, 0.2f}}};

// Made after the sky.
const TSceneEmitter FirefliesAndSparks[] = {
    {.Texture = "particle3.tga",
     .Mode = EmitterMode,
     .Params = {.Position = {0, -6, 0},
                .Spread = 100,
                .MinVelocity = {-2, 1, -2},
                .MaxVelocity = {2, 2, 2},
                .Rate = 3,
                .Life = 10,
                .MaxParticles = 50,
                .StartWidth = 2,
                .StartHeight = 2,
                .EndWidth = 1,
                .EndHeight = 1,
                .StartColor = {1, 1, 0, 0.5f},
                .EndColor = {1, 1, 1, 0.2f}}},
    {.Texture = "shine2.tga",
     .Mode = EmitterMode,
     .Params = {.Position = {18, -4, -35},
                .Spread = 1,
                .MinVelocity = {-4, 5, -4},
                .MaxVelocity = {4, 20, 4},
                .Acceleration = {0, -5, 0},
                .Rate = 3,
                .Life = 0.6f,
                .MaxParticles = 10,
                .StartWidth = 0.6f,
                .StartHeight = 0.6f,
                .EndWidth = 1,
                .EndHeight = 1,
                .StartColor = {1, 1, 0, 1},
                .EndColor = {1, 1, 0, 0.1f}}},
};

} // namespace

void BuildLandscape(engine::TEngine& E, TSceneBuild& /*Build*/) {
    AddSceneLights(E, LandscapeLights);
    TLandscapePlacer placer(E, CreateLandscape(E));
    for (const TLandscapeRow& row : LandscapeMeshes)
        placer.Place(row);
    CreateSceneEmitter(E, Campfire);
    AddGrass(E);
    for (const TLandscapeRow& row : LandscapeTrees)
        placer.Place(row);
    DressSkyDome(E, {.Texture = "skyb3.jpg", .ScaleU = 12, .ScaleV = 12});
    for (const TSceneEmitter& emitter : FirefliesAndSparks)
        CreateSceneEmitter(E, emitter);
}

} // namespace game
