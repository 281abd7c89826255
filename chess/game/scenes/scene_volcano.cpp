// Scene 6: a volcanic landscape whose terrain carries the board's squares.
#include "scene_volcano_space.h"

#include "scene_effects.h"
#include "scene_rows.h"

#include "game/game_state.h"
#include "scene_objects.h"
#include "start_view.h"

#include "scene/meshes/d3d_object.h"
#include "scene/terrain/d3d_terrain.h"

namespace game {

namespace {

using namespace scene_kit;

const D3DXVECTOR3 VolcanoAt{-120, 1, 50};
const D3DXVECTOR3 PadLightAt{40, 14, 76}; // S0, over the landing pad and the craft

// The landscape: every second pixel of its height map a vertex, 1.6 per pixel, centred.
void BuildLandscape(engine::TEngine& E) {
    const int32_t index = E.CreateTerrainFromHeightMap("amap1.bmp", "sandw.jpg", D3DXVECTOR3(10, -0.1f, -20),
                                                       0.05f, 1.6f, 1.6f, 2, 2, 8, 8, 0, 1, 5);
    if (index < 0)
        return; // the engine has logged the height map; the board gets its own terrain
    BoardTerrainIndex = index;
    if (auto* terrain = dynamic_cast<scene::TD3DTerrain*>(E.Terrains[index])) {
        terrain->BuildQuadTree(2, false);
        terrain->SetNormalMapByName("dirtb.jpg");
    }
}

engine::TD3DObject* PlaceMesh(engine::TEngine& E, const TSceneMeshRow& Row) {
    const int32_t index = PlaceSceneMesh(Row);
    return index >= 0 ? E.XObjects[index] : nullptr;
}

// The scene's point: the start view turns from White's side towards the side opposite the
// volcano and looks over the board from low enough, at a target raised by the build's
// camera offset, for the cone to rise behind it.
const TStartViewBackdrop ConeBehindTheBoard{VolcanoAt, StartViewMinPitch, 0};

// Its glow burns inside the crater, where a shadow volume would only darken the view.
void BuildVolcano(engine::TEngine& E, TSceneBuild& Build) {
    engine::TD3DObject* volcano = PlaceMesh(E, {.File = "vulkan.x",
                                                .Position = VolcanoAt,
                                                .Scale = {0.5f, 0.25f, 0.5f},
                                                .Technique = PP,
                                                .Flags = NoShadow,
                                                .Texture = "cage.jpg"});
    constexpr D3DCOLORVALUE glow{1, 0.8f, 0, 1};
    const int32_t light =
        AddSceneLight(E, {VolcanoAt + D3DXVECTOR3(10, 15, 0), glow, glow, glow, 20, 20, 15});
    if (volcano) {
        volcano->Lights[0] = light;
        StartViewBackdrop = ConeBehindTheBoard;
        Build.CameraOffset = D3DXVECTOR3(0, ConeBehindTheBoard.TargetRise, 0);
    }
    CreateSceneEmitter(E, {.Texture = "flmglint.tga",
                           .Params = {.Position = VolcanoAt + D3DXVECTOR3(0, 10, 0),
                                      .Spread = 3,
                                      .MinVelocity = {-5, 25, -5},
                                      .MaxVelocity = {5, 35, 5},
                                      .Acceleration = {0, -10, 0},
                                      .Rate = 2,
                                      .Life = 5,
                                      .MaxParticles = 100,
                                      .StartWidth = 50,
                                      .StartHeight = 50,
                                      .EndWidth = 1,
                                      .EndHeight = 1,
                                      .StartColor = {1, 1, 0.5f, 0.5f},
                                      .EndColor = {0.2f, 0, 0, 1}}});
}

// A statue base, its mesh stretched by Scaled, lit from 20 above by a light of its own. Its
// shadow would fall under it, out of sight, yet its volume cost as much as the rest of the frame.
struct TStatueBase {
    D3DXVECTOR3 Position, Rotation, Scaled;
    D3DCOLORVALUE Colour;
    float BaseRange, MinRange, Range;
};

const TStatueBase StatueBases[] = {
    {{10, 8, -140}, {0, 1.5708f, 0}, {0.02f, 0.05f, 0.3f}, WhiteLight, 100, 30, 100},
    {{120, 7, 0}, {0, -1.5708f, 0}, {0.3f, 0.05f, 0.05f}, {1, 1, 0.2f, 1}, 80, 30, 80},
    {{-20, 4, 85}, {0, 3.14159f, 0}, {0.2f, 0.07f, 0.08f}, {1, 0.2f, 0.2f, 1}, 80, 30, 80},
};

void BuildStatueBases(engine::TEngine& E) {
    for (const TStatueBase& base : StatueBases) {
        const int32_t light =
            AddSceneLight(E, {base.Position + D3DXVECTOR3(0, 20, 0), base.Colour, base.Colour, WhiteLight,
                              base.BaseRange, base.MinRange, base.Range});
        auto* object = static_cast<scene::TD3DObject*>(PlaceMesh(E, {.File = "stbase.x",
                                                                     .Position = base.Position,
                                                                     .Rotation = base.Rotation,
                                                                     .Technique = PP,
                                                                     .Flags = NoShadow}));
        if (!object)
            continue;
        object->ApplyScale(base.Scaled, false);
        object->Lights[0] = light;
    }
}

// The landing pad and the craft hovering over it, both in the light S0, and its glow.
void BuildLandingPad(engine::TEngine& E) {
    const TSceneLightRow padLight[] = {
        {PadLightAt, {0.8f, 0.8f, 1, 1}, {0.7f, 0.7f, 1, 1}, WhiteLight, 60, 30, 60}};
    AddSceneLights(E, padLight);
    PlaceSceneMesh(
        {.File = "mbt.x", .Position = {40, 4, 76}, .Scale = {6, 3, 6}, .Technique = PP, .ShadowLight = S0});
    if (engine::TD3DObject* craft = PlaceMesh(E, {.File = "ufo.x",
                                                  .Position = {40, 13, 76},
                                                  .Rotation = {-1.5708f, 0, 0},
                                                  .Scale = {0.08f, 0.08f, 0.08f},
                                                  .Technique = PP,
                                                  .ShadowLight = S0,
                                                  .Texture = "env3.jpg"}))
        craft->StartSpin(D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 0));
    if (BoardTerrainIndex >= 0)
        E.Terrains[BoardTerrainIndex]->Lights[1] = SceneLightIndex[S0];
    CreateSceneEmitter(E, {.Texture = "shine3.tga",
                           .Mode = 13,
                           .Params = {.Position = PadLightAt,
                                      .Spread = 3,
                                      .Rate = 10,
                                      .Life = 2,
                                      .MaxParticles = 50,
                                      .StartWidth = 20,
                                      .StartHeight = 20,
                                      .EndWidth = 50,
                                      .EndHeight = 30,
                                      .StartColor = {0.8f, 0.8f, 1, 0.5f},
                                      .EndColor = {1, 1, 0.7f, 1}}});
}

void BuildSmoke(engine::TEngine& E) {
    CreateSceneEmitter(E, {.Texture = "smoke2.tga",
                           .Params = {.Position = {-110, 6, 10},
                                      .Spread = 50,
                                      .MinVelocity = {10, 0.1f, 0},
                                      .MaxVelocity = {15, 0.2f, 0},
                                      .Rate = 5,
                                      .Life = 20,
                                      .MaxParticles = 200,
                                      .StartWidth = 20,
                                      .StartHeight = 20,
                                      .EndWidth = 25,
                                      .EndHeight = 25,
                                      .StartColor = {1, 0.5f, 0.5f, 0},
                                      .EndColor = {1, 0.5f, 0.5f, 0.6f}}});
}

const D3DXVECTOR3 SmallVolcanoes[] = {{-50, 1.4f, -18}, {-40, 3.5f, 20}, {-30, 3.5f, -65}};

// Three small volcanoes, each burning; one fire record of which only the origin changes.
void BuildSmallVolcanoes(engine::TEngine& E) {
    TSceneEmitter fire{.Texture = "burning4.tga",
                       .Params = {.Spread = 0.5f,
                                  .MinVelocity = {-1, 0, -1},
                                  .MaxVelocity = {1, 0, 1},
                                  .Acceleration = {0, 20, 0},
                                  .Rate = 6,
                                  .Life = 1.1f,
                                  .MaxParticles = 50,
                                  .StartWidth = 10,
                                  .StartHeight = 30,
                                  .EndWidth = 5,
                                  .EndHeight = 5,
                                  .StartColor = {1, 1, 0, 0.8f},
                                  .EndColor = {0, 0, 0.2f, 0}}};
    for (const D3DXVECTOR3& at : SmallVolcanoes) {
        PlaceSceneMesh({.File = "vulksmall.x",
                        .Position = at,
                        .Scale = {0.06f, 0.06f, 0.06f},
                        .Technique = NM,
                        .Flags = MapWhenApplied,
                        .Texture = "sandw.jpg",
                        .NormalMap = "dirtb.jpg"});
        fire.Params.Position = at;
        CreateSceneEmitter(E, fire);
    }
}

} // namespace

void BuildVolcanoScene(engine::TEngine& E, TSceneBuild& Build) {
    BuildLandscape(E);
    BuildVolcano(E, Build);
    BuildStatueBases(E);
    BuildLandingPad(E);
    BuildSmoke(E);
    BuildSmallVolcanoes(E);
    DressSkyDome(E,
                 {.Texture = "border7.jpg", .ScaleU = 10, .ScaleV = 10, .Colour = 0xFFA0A0A0, .Spin = 0.02f});
}

} // namespace game
