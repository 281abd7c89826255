// Scene 7: a space station floating among ships and a planet, the board on its deck.
#include "scene_volcano_space.h"

#include "scene_effects.h"
#include "scene_rows.h"

#include "game/pieces/game_physics.h"
#include "scene_objects.h"

#include "engine/global_math.h"

namespace game {

namespace {

using namespace scene_kit;

// The main light when the hull could take its lighting technique; the scene's row holds the
// brighter blue for plain materials.
constexpr engine::D3DCOLORVALUE LitHullBlue{0, 0.5f, 0.8f, 1};

// The station: unlit by shadows and the mouse, but for the machinery under the deck, which
// casts a shadow and stays pickable, and the deck itself, which stays pickable.
const TSceneMeshRow Hull{.File = "env3.x",
                         .Position = {0, 0.25f, 0},
                         .Scale = {0.1f, 0.07f, 0.1f},
                         .Technique = PP,
                         .Flags = NoShadow};

const TSceneMeshRow StationParts[] = {
    {.File = "env31.x",
     .Position = {0, 0.25f, 8.5f},
     .Scale = {0.12f, 0.08f, 0.12f},
     .Technique = PP,
     .Flags = NoShadow,
     .Texture = "env31.jpg"},
    {.File = "env31.x",
     .Position = {0, 0.25f, -8.5f},
     .Rotation = {0, 3.14159f, 0},
     .Scale = {0.12f, 0.08f, 0.12f},
     .Technique = PP,
     .Flags = NoShadow,
     .Texture = "env32.jpg"},
    {.File = "env32.x",
     .Position = {0.1f, -0.12f, 0},
     .Scale = {0.13f, 0.07f, 0.13f},
     .Technique = PP,
     .Flags = Pick},
};

const TSceneMeshRow Deck{.File = "env3c.x",
                         .Position = {0, -0.04f, 0},
                         .Scale = {0.1f, 0.01f, 0.1f},
                         .Technique = NM,
                         .Flags = Pick | NoShadow | MapWhenApplied,
                         .NormalMap = "floor2b.jpg"};

void BuildStation(engine::TEngine& E) {
    bool hullLit = false;
    PlaceSceneMesh(Hull, nullptr, &hullLit);
    if (hullLit) {
        engine::TEffectLight& main = E.EffectLights[0];
        main.Diffuse = main.Ambient = LitHullBlue;
    }
    PlaceSceneMeshes(StationParts);
    // The pieces' physics rests on the deck rather than on a slab under a board mesh.
    const int32_t deck = PlaceSceneMesh(Deck);
    if (deck >= 0) {
        engine::TObjectInfo info;
        E.XObjects[deck]->GetObjectInfo(info);
        BoardSlab = {info.WorldBox.Min, info.WorldBox.Max};
    }
}

// A picture of the station: a strip of four frames looping at Speed frames a second.
struct TStationPicture {
    const char* File;
    D3DXVECTOR3 Position, Rotation;
    float Size;
    int32_t Speed;
};

const TStationPicture StationPictures[] = {
    {"env33.jpg", {-1.3f, 0.6f, 8.6f}, {0, 0, 0}, 0.6f, 1},
    {"env34.jpg", {2.7f, 0.55f, 8.6f}, {0, 0, 0}, 1, 4},
    {"env34.jpg", {-2.7f, 0.55f, -8.6f}, {0, 3.14159f, 0}, 1, 4},
    {"env35.jpg", {-7.5f, 1, 4.3f}, {0, -1, 0}, 2, 1},
    {"env36.jpg", {7.2f, 1, -4.2f}, {0, 2.14159f, 0}, 2, 1},
    {"env37.jpg", {1.3f, 0.6f, -8.5f}, {0, -3.14159f, 0}, 0.6f, 4},
};

void BuildPictures(engine::TEngine& E) {
    constexpr int32_t NoTint = int32_t(0xFFFFFFFFu);
    for (const TStationPicture& p : StationPictures)
        E.CreateImageFromBitmap(p.Position, p.Rotation,
                                engine::MakeImageDef(p.File, 0, false, 8, 4, 4, 1, p.Speed), p.Size, p.Size,
                                0, 0, 0, 0, false, 1, 0, 1, 1, NoTint);
}

// An unlit MD2 ship turning about the vertical at Spin radians a second.
struct TShip {
    const char* Model;
    const char* Skin;
    D3DXVECTOR3 Position;
    float Spin;
};

const TShip Ships[] = {
    {"ssail.md2", "ssail.jpg", {-8, 6, 40}, 1},
    {"ssail.md2", "ssail.jpg", {5, 5, -40}, 1},
    {"stbase.md2", "stbase.jpg", {5, 3, 40}, 0.2f},
};

void BuildShips(engine::TEngine& E) {
    for (const TShip& ship : Ships) {
        const int32_t index =
            E.CreateMD2Object(ship.Model, ship.Skin, ship.Position, D3DXVECTOR3(0, 0, 0), 0.01f, 5);
        if (index < 0)
            continue;
        engine::TD3DMD2& model = *E.MD2Objects[index];
        model.SetLighting(false);
        model.StartSpin(D3DXVECTOR3(0, ship.Spin, 0), D3DXVECTOR3(0, 0, 0));
    }
}

// Far away and lit by their own pictures.
const TSceneMeshRow Distant[] = {
    {.File = "spacefreighter.x",
     .Position = {-50, 4, 35},
     .Rotation = {0, 0.2f, 0},
     .Scale = {2, 2, 2},
     .Texture = "env32.jpg"},
    {.File = "sfplanet.x", .Position = {-60, 9, -70}, .Rotation = {0, -1, 0}, .Texture = "black12.jpg"},
};

void BuildDistantObjects(engine::TEngine& E) {
    for (const TSceneMeshRow& row : Distant) {
        const int32_t index = PlaceSceneMesh(row);
        if (index >= 0)
            E.XObjects[index]->SetLighting(false);
    }
}

} // namespace

void BuildSpaceScene(engine::TEngine& E, TSceneBuild& /*Build*/) {
    BuildStation(E);
    BuildPictures(E);
    BuildShips(E);
    BuildDistantObjects(E);
    DressSkyDome(E, {.Texture = "skyb3.jpg", .ScaleU = 15, .ScaleV = 15});
}

} // namespace game
