/*
 * Supplies the small steps that scene builders chain together: mesh rows, effect lights, fire
 * presets and two fallback materials. SceneMesh starts a row, and WithLights and WithMaps each
 * take it by value and return the changed copy, so the calls can nest in one expression.
 * AddSceneLights fills SceneLightIndex, the shared table that the rows' light numbers refer to, so
 * it belongs before the rows are placed.
 */
#include "scene_fires_lights.h"

#include "active_engine.h"
#include "game_state.h"

#include "engine/global_material.h"

namespace game {

TSceneObjectRow SceneMesh(const char* File, D3DXVECTOR3 Position, D3DXVECTOR3 Rotation, D3DXVECTOR3 Scale,
                          TTechnique Technique, bool Pickable, bool CastsShadow) {
    TSceneObjectRow row;
    row.File = File;
    row.Position = Position;
    row.Rotation = Rotation;
    row.Scale = Scale;
    row.Pickable = Pickable;
    row.CastsShadow = CastsShadow;
    row.EffectType = Technique.EffectType;
    row.Technique = Technique.Name;
    return row;
}

TSceneObjectRow WithLights(TSceneObjectRow Row, int8_t First, int8_t Second, int8_t Shadow) {
    Row.FirstLight = First;
    Row.SecondLight = Second;
    Row.ShadowLight = Shadow;
    return Row;
}

TSceneObjectRow WithMaps(TSceneObjectRow Row, const char* NormalMap, bool WhenApplied, const char* Texture) {
    Row.NormalMap = NormalMap;
    Row.NormalMapWhenApplied = WhenApplied;
    Row.Texture = Texture;
    return Row;
}

void AddSceneLights(engine::TEngine& E, std::span<const TSceneLightRow> Lights) {
    // Slot, not the row's place in the table, picks the entry, so it must be a valid index of
    // SceneLightIndex; a repeated slot keeps only the later light's index.
    for (const TSceneLightRow& l : Lights)
        SceneLightIndex[l.Slot] = E.AddEffectLight(l.Position, l.Ambient, l.Diffuse, l.Specular, l.BaseRange,
                                                   l.MinRange, l.Range, 1);
}

int32_t PlaceWithFallback(const TSceneObjectRow& Row, const engine::D3DMATERIAL9* Fallback,
                          bool* EffectApplied) {
    const int32_t index = PlaceSceneObject(Row, EffectApplied);
    // The index test comes first because a mesh that failed to load has no object to take the
    // material.
    if (index >= 0 && Fallback && !PixelLightingSupported)
        ActiveEngine()->XObjects[index]->SetMaterial(*Fallback);
    return index;
}

engine::TParticlePreset FirePreset(engine::D3DCOLOR Colour, float Size1, float Size2,
                                   engine::D3DXVECTOR2 SizePair, const std::string& Picture2) {
    engine::TParticlePreset preset;
    preset.Colour = Colour;
    preset.ValueA = Size1;
    preset.ValueB = Size2;
    preset.Extent = SizePair;
    preset.Picture2 = Picture2;
    return preset;
}

int32_t CreateSceneFire(engine::TEngine& E, const D3DXVECTOR3& Position, engine::TParticlePreset& Preset) {
    constexpr uint8_t FireKind = 13, BurnsOn = 0;
    return E.CreateParticleEffect(Position, FireKind, BurnsOn, &Preset, -1.0f);
}

// Differs from MaterialE only in the third and fourth colours, 0.3 and 0.1 grey against full
// white.
engine::D3DMATERIAL9 MaterialD() {
    return engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1}, {0.1f, 0.1f, 0.1f, 1},
                                  10);
}

engine::D3DMATERIAL9 MaterialE() {
    return engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 10);
}

} // namespace game
