/*
 * Builds the hall from fixed tables and a few placing functions, all run in sequence by BuildHall.
 * The four candle lights are added first, because the floor, the spider and the rows' light
 * numbers all depend on the entries this puts into SceneLightIndex. The candle flames share one
 * particle record kept in Build. HallAmbientEvents is filled on the way: entry 0 belongs to the
 * spider and entries 1 to 5 to the hall's sounds.
 */
#include "scene_hall.h"

#include "game_state.h"
#include "scene_fires_lights.h"

#include "engine/global_material.h"

#include <array>
#include <string>

namespace game {

namespace {

using engine::D3DCOLORVALUE;

// ---- lights and walls

constexpr D3DCOLORVALUE CandleAmbient{1, 1, 0.2f, 1}, CandleDiffuse{1, 0.8f, 0, 1}, White{1, 1, 1, 1};

// Slots 0 and 1 lie on the side at x -16.5, slots 2 and 3 at x 13.5; within a side the even slot
// is at z -18 and the odd one at z 30. PlaceCandles computes slots from this layout, and the
// furniture names them directly, so a reordering has to be carried through to both.
const std::array<TSceneLightRow, 4> CandleLights = {{
    {0, {-16.5f, 2.5f, -18}, CandleAmbient, CandleDiffuse, White, 50, 10, 10},
    {1, {-16.5f, 2.5f, 30}, CandleAmbient, CandleDiffuse, White, 50, 10, 10},
    {2, {13.5f, 2.5f, -18}, CandleAmbient, CandleDiffuse, White, 50, 10, 10},
    {3, {13.5f, 2.5f, 30}, CandleAmbient, CandleDiffuse, White, 50, 10, 6},
}};

void PlaceFloorAndWalls(engine::TEngine& E) {
    TSceneObjectRow floor = WithLights(
        SceneMesh("envhrf.x", {-2.5f, -3.9f, 9}, {0, 0, 0}, {2, 0.5f, 2}, PerPixel3, false, false), 1, 2, 0);
    floor.Texture = "envhfloor.jpg";
    const int32_t index = PlaceSceneObject(floor);
    // WithLights covers only three of the light slots, so the fourth candle is written into the
    // object itself, which exists only when the mesh was placed.
    if (index >= 0)
        E.XObjects[index]->Lights[3] = SceneLightIndex[3];

    const engine::D3DMATERIAL9 stone = MaterialD();
    const D3DXVECTOR3 at(-2.5f, -3, 9), size(0.35f, 0.35f, 0.35f);
    constexpr std::array<int8_t, 4> firstLight = {1, 3, 0, 2};
    // Each part has a floor mesh and a wall mesh sharing one light. For n = 3 the files are
    // envhr3f.x and envhr3w.x, and firstLight[2] gives slot 0, the candle at x -16.5, z -18.
    for (int n = 1; n <= 4; ++n) {
        const std::string part = "envhr" + std::to_string(n);
        const int8_t light = firstLight[size_t(n - 1)];
        // The joined file name is a temporary that lives until the end of this whole statement, so
        // the pointer from c_str() stays valid while the mesh is placed. Storing the row for later
        // would break that.
        PlaceWithFallback(WithLights(WithMaps(SceneMesh((part + "f.x").c_str(), at, {0, 0, 0}, size,
                                                        NormalMapped2, true, false),
                                              "envhfloorn.jpg", true),
                                     light),
                          &stone);
        PlaceWithFallback(WithLights(WithMaps(SceneMesh((part + "w.x").c_str(), at, {0, 0, 0}, size,
                                                        PerPixel2, false, false),
                                              "", true, "envhwall.jpg"),
                                     light),
                          &stone);
    }
    PlaceSceneObject(
        SceneMesh("door4.x", {-1.5f, 1, -24}, {0, 0, 0}, {0.04f, 0.04f, 0.04f}, PerPixel, true, false));
}

// ---- candles

void PlaceCandles(engine::TEngine& E, TSceneBuild& Build) {
    // CreateSceneFire passes this record's address to the engine, so it sits in Build, which
    // outlasts this function, and not in a local.
    Build.Preset = FirePreset(0xFFFFF000, 0.2f, 0.005f, {5, 7}, "shine.tga");
    const engine::D3DMATERIAL9 holderMaterial = MaterialE();
    const struct {
        float X;
        std::array<float, 3> FlameX;
        int8_t FirstSlot;
    } sides[] = {{-16.5f, {-17.08f, -16.52f, -15.94f}, 0}, {13.5f, {12.92f, 13.49f, 14.07f}, 2}};
    // Two positions along z, two sides and three flames each make twelve fires. With k = 1, z is
    // 45 - 15 = 30, and the side at x 13.5 takes slot 2 + 1 = 3, the light at that same x and z.
    for (int k = 0; k <= 1; ++k) {
        const float z = 45.0f * float(k) - 15;
        for (const auto& side : sides) {
            PlaceWithFallback(WithLights(WithMaps(SceneMesh("cndlhold4.x", {side.X, -1.1f, z}, {0, 0, 0},
                                                            {0.02f, 0.0095f, 0.02f}, PerPixel2, true, true),
                                                  "", true, "darkgray.jpg"),
                                         int8_t(side.FirstSlot + k)),
                              &holderMaterial);
            for (const float x : side.FlameX)
                CreateSceneFire(E, {x, 2.3f, z}, Build.Preset);
        }
    }
}

// ---- furniture

std::vector<TSceneObjectRow> Furniture() {
    const D3DXVECTOR3 none(0, 0, 0), barrel(0.03f, 0.03f, 0.03f), turned(0, 1.57f, 0);
    // The sack is lit by slot 2, the candle on its own side. The barrels pass -1 for both lights
    // and name only slot 1 as their shadow light, the candle at z 30 close to them.
    return {
        WithLights(SceneMesh("sack.x", {16, -1.2f, -18.5f}, none, {0.2f, 0.1f, 0.2f}, PerPixel2, true, true),
                   2),
        WithLights(SceneMesh("barril.x", {-23, -0.1f, 26.98f}, turned, barrel, PerPixel, true, true), -1, -1,
                   1),
        WithLights(SceneMesh("barril.x", {-22.3f, -0.1f, 25}, turned, barrel, PerPixel, true, true), -1, -1,
                   1),
        WithLights(
            SceneMesh("barril.x", {-19.08f, -1.06f, 29.1f}, {-1.57f, 0, 0}, barrel, PerPixel, true, true), -1,
            -1, 1),
    };
}

// Made after the hanging threads.
std::vector<TSceneObjectRow> LateFurniture() {
    const D3DXVECTOR3 skeleton(0.1f, 0.1f, 0.1f), crate(0.015f, 0.015f, 0.015f), none(0, 0, 0);
    // The skeletons use slot 3 and the crates slot 2, the candle nearest to each. The third crate
    // rests on the other two: its z of -17 is halfway between -18 and -16, and it is 1.5 higher.
    return {
        WithLights(SceneMesh("skelett.x", {16, -0.8f, 26}, none, skeleton, PerPixel2, true, true), 3),
        WithLights(SceneMesh("skelett2.x", {10, 0, 30}, {-1, 1.5f, 1}, skeleton, PerPixel2, true, true), 3),
        WithLights(SceneMesh("crate01.x", {18, -1, -18}, none, crate, PerPixel2, true, true), 2),
        WithLights(SceneMesh("crate01.x", {18, -1, -16}, none, crate, PerPixel2, true, true), 2),
        WithLights(SceneMesh("crate01.x", {18, 0.5f, -17}, none, crate, PerPixel2, true, true), 2),
    };
}

// ---- cobwebs and threads: unlit two-sided pictures with alpha blending

struct TWebRow {
    D3DXVECTOR3 Position, Rotation;
    float Width, Height;
    engine::D3DCOLOR Colour;
    bool Lit = false; // lit and pickable
};

// Every row becomes one still image from the same picture; only the column count differs between
// the cobwebs (1) and the threads (2).
void PlaceWebs(engine::TEngine& E, std::span<const TWebRow> Webs, int32_t Columns) {
    engine::TAnimInfo picture;
    picture.FrameCount = 1;
    picture.Columns = Columns;
    picture.Rows = 1;
    picture.TextureName = "spider.tga";
    const engine::TArrAnimInfo pictures = {picture};
    constexpr uint8_t TwoSided = 1, Alignment = 12, AlphaBlend = 1;
    for (const TWebRow& web : Webs)
        E.CreateImage(web.Position, web.Rotation, pictures, web.Width, web.Height, 0, 0, web.Lit ? 1 : 0,
                      TwoSided, web.Lit, Alignment, AlphaBlend, 1, 1, int32_t(web.Colour));
}

// The top byte of the colour is its alpha: 0x50 is 80 of 255, about 31 percent, and 0x30 is 48 of
// 255, about 19 percent, so the webs stay faint.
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
        // Without this the entry would keep whatever it held before, possibly the index of an
        // object that does not belong to this hall.
        HallAmbientEvents[0].Active = 0; // no spider to wake
        return;
    }
    engine::TRenderobject& spider = *E.MD2Objects[index];
    spider.SetMaterial(SpiderMaterial());
    // Slot 3 is the candle nearest to the spider, at (13.5, 2.5, 30) against the spider's (8,
    // -0.2, 32).
    spider.Lights[1] = SceneLightIndex[3];
    spider.AddEffect(PerPixel2.EffectType, PerPixel2.Name);
    HallAmbientEvents[0] = Event(index, engine::KIND_MD2OBJECT, E.EngineTime, 60, 300);
}

// Entry 1 + i takes the sound at SoundHall1 + i, so the hall's five sounds must stay consecutive
// in GameSounds. Entry 0 is left alone, since PlaceSpider has already settled it.
void SetSoundEvents(engine::TEngine& E) {
    for (int i = 0; i < 5; ++i)
        HallAmbientEvents[size_t(1 + i)] =
            Event(GameSounds[size_t(SoundHall1 + i)], engine::KIND_SOUND, E.EngineTime, 30, 250);
}

struct TMistRow {
    D3DXVECTOR3 Position;
    float Spread;
    int32_t MaxParticles;
    float Life, StartSize, EndSize, EndAlpha;
};

// One wide cloud in the middle of the hall and two smaller, shorter-lived ones towards its far
// end; StartMist gives all three the same rate, velocities and start colour.
const std::array<TMistRow, 3> Mist = {{
    {{-2, -3, 10}, 20, 200, 12, 10, 20, 0.1f},
    {{10, -3, 30}, 5, 20, 5, 5, 15, 0.2f},
    {{-2, -3, 35}, 5, 20, 5, 5, 15, 0.2f},
}};

void StartMist(engine::TEngine& E) {
    for (const TMistRow& m : Mist) {
        engine::TParticleParams p;
        p.Position = m.Position;
        p.Spread = m.Spread;
        p.MinVelocity = D3DXVECTOR3(-0.1f, 0.5f, -0.1f);
        p.MaxVelocity = D3DXVECTOR3(0.1f, 0.3f, 0.1f);
        p.Rate = 5;
        p.Life = m.Life;
        p.MaxParticles = m.MaxParticles;
        p.StartWidth = p.StartHeight = m.StartSize;
        p.EndWidth = p.EndHeight = m.EndSize;
        // The colour goes from opaque pale green to nearly transparent white, with an end alpha of
        // 0.1 or 0.2, while the size grows from 10 to 20 or from 5 to 15.
        p.StartColor = {0.5f, 1, 0.5f, 1};
        p.EndColor = {1, 1, 1, m.EndAlpha};
        constexpr uint8_t Flags = 3, Mode = 1;
        E.CreateParticleStd(p, Flags, "smoke2.tga", Mode);
    }
}

} // namespace

void BuildHall(engine::TEngine& E, TSceneBuild& Build) {
    AddSceneLights(E, CandleLights);
    PlaceFloorAndWalls(E);
    PlaceCandles(E, Build);
    // The returned vector is a temporary that the loop keeps alive until its last row is placed.
    for (const TSceneObjectRow& row : Furniture())
        PlaceSceneObject(row);
    PlaceWebs(E, Cobwebs, 1);
    PlaceSpider(E);
    SetSoundEvents(E);
    PlaceWebs(E, Threads, 2);
    for (const TSceneObjectRow& row : LateFurniture())
        PlaceSceneObject(row);
    StartMist(E);
}

} // namespace game
