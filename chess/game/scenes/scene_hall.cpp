/*
 * Builds the hall from tables of rows and a few helpers that turn each row into engine objects.
 * The lights are added first, because the floor, the candle holders and the spider refer to them
 * through slots of SceneLightIndex. The flames share the build's particle record, so its picture
 * is set before the first of them. The spider and the five sounds also leave entries in
 * HallAmbientEvents, stamped with the engine time of the build.
 */
#include "scene_hall.h"

#include "game/game_state.h"
#include "scene_effects.h"
#include "scene_rows.h"

#include "engine/global_material.h"

#include <array>
#include <string>

namespace game {

namespace {

using namespace scene_kit;

// ---- lights and walls

constexpr D3DCOLORVALUE CandleAmbient{1, 1, 0.2f, 1}, CandleDiffuse{1, 0.8f, 0, 1};

// Nothing animates the hall's candles, so they keep the range they start with: at their
// minimum of 10 they lit only their own holders in the corners and left the floor, the walls
// and the way to the board black. They start at 30 instead, halfway between their minimum 10
// and base 50; the fourth, the dimmer one, at 18, its share of the others' as before (6 to 10).
const TSceneLightRow CandleLights[] = {
    {{-16.5f, 2.5f, -18}, CandleAmbient, CandleDiffuse, WhiteLight, 50, 10, 30},
    {{-16.5f, 2.5f, 30}, CandleAmbient, CandleDiffuse, WhiteLight, 50, 10, 30},
    {{13.5f, 2.5f, -18}, CandleAmbient, CandleDiffuse, WhiteLight, 50, 10, 30},
    {{13.5f, 2.5f, 30}, CandleAmbient, CandleDiffuse, WhiteLight, 50, 10, 18},
};

void PlaceFloorAndWalls(engine::TEngine& E) {
    const int32_t index = PlaceSceneMesh(
        {"envhrf.x", {-2.5f, -3.9f, 9}, Origin, {2, 0.5f, 2}, PP3, S1, S2, S0, NoShadow, "envhfloor.jpg"});
    // The row names three lights; the fourth is put into slot 3 by hand, and only for a loaded
    // mesh, since an index of -1 would reach outside XObjects.
    if (index >= 0)
        E.XObjects[index]->Lights[3] = SceneLightIndex[S3];

    const engine::D3DMATERIAL9 stone = MaterialD();
    const D3DXVECTOR3 at(-2.5f, -3, 9), size = Even(0.35f);
    // The first light by piece number: n = 2 reads entry 1, so envhr2f.x and envhr2w.x both take
    // S3.
    constexpr std::array<int8_t, 4> firstLight = {S1, S3, S0, S2};
    for (int n = 1; n <= 4; ++n) {
        const std::string part = "envhr" + std::to_string(n);
        const int8_t light = firstLight[size_t(n - 1)];
        // The joined name is a temporary that ends with this statement, so the row is built inside
        // the call and not kept in a variable.
        PlaceSceneMesh({(part + "f.x").c_str(), at, Origin, size, NM2, light, NoLight, NoLight,
                        Pick | NoShadow | MapWhenApplied, "", "envhfloorn.jpg"},
                       &stone);
        PlaceSceneMesh({(part + "w.x").c_str(), at, Origin, size, PP2, light, NoLight, NoLight, NoShadow,
                        "envhwall.jpg"},
                       &stone);
    }
    PlaceSceneMesh(
        {"door4.x", {-1.5f, 1, -24}, Origin, Even(0.04f), PP, NoLight, NoLight, NoLight, Pick | NoShadow});
}

// ---- candles

void PlaceCandles(engine::TEngine& E, TSceneBuild& Build) {
    // Set once for all twelve flames below (two places along z, two sides, three flames each);
    // AddSceneFlame leaves the pictures in the record as they are.
    Build.Preset.Picture2 = "shine.tga";
    const engine::D3DMATERIAL9 holderMaterial = MaterialE();
    const struct {
        float X;
        std::array<float, 3> FlameX;
        int8_t FirstSlot;
    } sides[] = {{-16.5f, {-17.08f, -16.52f, -15.94f}, S0}, {13.5f, {12.92f, 13.49f, 14.07f}, S2}};
    // k = 0 stands at z = -15 and k = 1 at z = 30. FirstSlot + k follows the order of
    // CandleLights: the side at x = -16.5 takes S0 and S1, the side at x = 13.5 takes S2 and S3,
    // so the table and the slots have to change together.
    for (int k = 0; k <= 1; ++k) {
        const float z = 45.0f * float(k) - 15;
        for (const auto& side : sides) {
            PlaceSceneMesh({"cndlhold4.x",
                            {side.X, -1.1f, z},
                            Origin,
                            {0.02f, 0.0095f, 0.02f},
                            PP2,
                            int8_t(side.FirstSlot + k),
                            NoLight,
                            NoLight,
                            Pick,
                            "darkgray.jpg"},
                           &holderMaterial);
            for (const float x : side.FlameX)
                AddSceneFlame(E, Build, {{x, 2.3f, z}, 0xFFFFF000, 0.2f, 0.005f, {5, 7}});
        }
    }
}

// ---- furniture

const D3DXVECTOR3 Barrel = Even(0.03f), Turned(0, 1.57f, 0);

// Rows with PP name their light in the last of the three light columns, rows with PP2 in the
// first.
const TSceneMeshRow Furniture[] = {
    {"sack.x", {16, -1.2f, -18.5f}, Origin, {0.2f, 0.1f, 0.2f}, PP2, S2, NoLight, NoLight, Pick},
    {"barril.x", {-23, -0.1f, 26.98f}, Turned, Barrel, PP, NoLight, NoLight, S1, Pick},
    {"barril.x", {-22.3f, -0.1f, 25}, Turned, Barrel, PP, NoLight, NoLight, S1, Pick},
    {"barril.x", {-19.08f, -1.06f, 29.1f}, {-1.57f, 0, 0}, Barrel, PP, NoLight, NoLight, S1, Pick},
};

const D3DXVECTOR3 Skeleton = Even(0.1f), Crate = Even(0.015f);

// Made after the hanging threads.
const TSceneMeshRow LateFurniture[] = {
    {"skelett.x", {16, -0.8f, 26}, Origin, Skeleton, PP2, S3, NoLight, NoLight, Pick},
    {"skelett2.x", {10, 0, 30}, {-1, 1.5f, 1}, Skeleton, PP2, S3, NoLight, NoLight, Pick},
    {"crate01.x", {18, -1, -18}, Origin, Crate, PP2, S2, NoLight, NoLight, Pick},
    {"crate01.x", {18, -1, -16}, Origin, Crate, PP2, S2, NoLight, NoLight, Pick},
    {"crate01.x", {18, 0.5f, -17}, Origin, Crate, PP2, S2, NoLight, NoLight, Pick},
};

// ---- cobwebs and threads: unlit two-sided pictures with alpha blending

struct TWebRow {
    D3DXVECTOR3 Position, Rotation;
    float Width, Height;
    // ARGB: the top byte sets how strongly the picture covers, so 0x50 is 80 of 255, about a
    // third, and 0x30 is 48, about a fifth.
    engine::D3DCOLOR Colour;
    bool Lit = false; // lit and pickable
};

void PlaceWebs(engine::TEngine& E, std::span<const TWebRow> Webs, int32_t Columns) {
    engine::TAnimInfo picture;
    picture.FrameCount = 1;
    picture.Columns = Columns;
    picture.Rows = 1;
    picture.TextureName = "spider.tga";
    const engine::TArrAnimInfo pictures = {picture};
    constexpr uint8_t TwoSided = 1, Alignment = 12, AlphaBlend = 1;
    // The cast of the colour keeps its bits; an alpha of 0x80 or more would arrive as a negative
    // number with the same four bytes.
    for (const TWebRow& web : Webs)
        E.CreateImage(web.Position, web.Rotation, pictures, web.Width, web.Height, 0, 0, web.Lit ? 1 : 0,
                      TwoSided, web.Lit, Alignment, AlphaBlend, 1, 1, int32_t(web.Colour));
}

// The array size has to match the rows: one row too many does not compile, one too few leaves a
// zero-sized web that PlaceWebs would still create.
const std::array<TWebRow, 3> Cobwebs = {{
    {{8, 0, 30}, {0, 0, 0.5f}, 20, 3, 0x50F0F0F0},
    {{7, 0, 29}, {1, 1, 1}, 1, 20, 0x30F0F0F0},
    {{9, -2, 30}, {0.8f, 0.4f, 0}, 20, 8, 0x30F0F0F0},
}};

constexpr engine::D3DCOLOR ThreadColour = 0x30F0F0F0;
const std::array<TWebRow, 7> Threads = {{
    {{-10, -2, 6}, {0, 0, -1}, 1.5f, 25, ThreadColour},
    {{-10, -2, 6}, {-1, 0, -1}, 1.5f, 40, ThreadColour},
    {{6, -2, 39}, {-1, 0, 0}, 1, 12, ThreadColour, true},
    {{6, -2, 39}, {0, 0, -1}, 1, 30, ThreadColour, true},
    {{-20, -2, 14}, {0.5f, -1, -0.5f}, 1, 50, ThreadColour},
    {{-8, -2, 0}, {1, -1, -0.5f}, 1, 50, ThreadColour},
    {{10, -2, 0}, {1.2f, -1.3f, -0.5f}, 0.7f, 60, ThreadColour},
}};

// ---- the spider and the timed events

AmbientEvent Event(int32_t ObjectIndex, uint8_t Kind, double Now, int32_t Base, int32_t Random) {
    return AmbientEvent{1, ObjectIndex, Kind, Now, Base, Random};
}

// The spider's own, with or without per-pixel lighting.
engine::D3DMATERIAL9 SpiderMaterial() {
    return engine::MakeMaterialEx({0.8f, 0.8f, 0.8f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.2f, 0.2f, 0.2f, 1},
                                  {0, 0, 0, 1}, 50);
}

void PlaceSpider(engine::TEngine& E) {
    const int32_t index =
        E.CreateMD2Object("spinne.md2", "jade.jpg", {8, -0.2f, 32}, {0, -1.5708f, 0.7f}, 0.14f, 5);
    if (index < 0) {
        // The table outlives this call, so an entry from an earlier build could otherwise still
        // hold an object index that no longer means the spider.
        HallAmbientEvents[0].Active = 0; // no spider to wake
        return;
    }
    engine::TRenderobject& spider = *E.MD2Objects[index];
    spider.SetMaterial(SpiderMaterial());
    spider.Lights[1] = SceneLightIndex[3];
    spider.AddEffect(PP2.EffectType, PP2.Name);
    HallAmbientEvents[0] = Event(index, engine::KIND_MD2OBJECT, E.EngineTime, 60, 300);
}

void SetSoundEvents(engine::TEngine& E) {
    // Entries 1 to 5 follow the spider's entry 0. SoundHall1 + i needs the five hall sounds to lie
    // next to each other in GameSounds; the object index of these entries holds a sound from that
    // table, which KIND_SOUND tells apart from KIND_MD2OBJECT.
    for (int i = 0; i < 5; ++i)
        HallAmbientEvents[size_t(1 + i)] =
            Event(GameSounds[size_t(SoundHall1 + i)], engine::KIND_SOUND, E.EngineTime, 30, 250);
}

struct TMistRow {
    D3DXVECTOR3 Position;
    float Spread;
    int32_t MaxParticles;
    // One size serves for width and height, so a particle stays square while it grows, in the
    // first cloud from 10 to 20.
    float Life, StartSize, EndSize, EndAlpha;
};

const std::array<TMistRow, 3> Mist = {{
    {{-2, -3, 10}, 20, 200, 12, 10, 20, 0.1f},
    {{10, -3, 30}, 5, 20, 5, 5, 15, 0.2f},
    {{-2, -3, 35}, 5, 20, 5, 5, 15, 0.2f},
}};

void StartMist(engine::TEngine& E) {
    for (const TMistRow& m : Mist) {
        // Mode is not named, so TSceneEmitter's default of 1 holds. The colour goes from a light
        // green at full alpha to white at EndAlpha, which lets a particle fade as it ages.
        CreateSceneEmitter(E, {.Texture = "smoke2.tga",
                               .Params = {.Position = m.Position,
                                          .Spread = m.Spread,
                                          .MinVelocity = {-0.1f, 0.5f, -0.1f},
                                          .MaxVelocity = {0.1f, 0.3f, 0.1f},
                                          .Rate = 5,
                                          .Life = m.Life,
                                          .MaxParticles = m.MaxParticles,
                                          .StartWidth = m.StartSize,
                                          .StartHeight = m.StartSize,
                                          .EndWidth = m.EndSize,
                                          .EndHeight = m.EndSize,
                                          .StartColor = {0.5f, 1, 0.5f, 1},
                                          .EndColor = {1, 1, 1, m.EndAlpha}}});
    }
}

} // namespace

void BuildHall(engine::TEngine& E, TSceneBuild& Build) {
    AddSceneLights(E, CandleLights);
    PlaceFloorAndWalls(E);
    PlaceCandles(E, Build);
    PlaceSceneMeshes(Furniture);
    PlaceWebs(E, Cobwebs, 1);
    PlaceSpider(E);
    SetSoundEvents(E);
    PlaceWebs(E, Threads, 2);
    PlaceSceneMeshes(LateFurniture);
    StartMist(E);
}

} // namespace game
