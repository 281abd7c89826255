/*
 * Turns the short table rows of the scene parts into engine calls. Lights go in first and leave
 * their indices in SceneLightIndex; mesh rows then name those entries by slot, are widened to a
 * TSceneObjectRow and pass through PlaceSceneObject one by one.
 */
#include "scene_rows.h"

#include "game/active_engine.h"
#include "game/game_state.h"

#include "engine/global_material.h"

namespace game::scene_kit {

int32_t AddSceneLight(engine::TEngine& E, const TSceneLightRow& Light) {
    constexpr int32_t PointLight = 1;
    return E.AddEffectLight(Light.Position, Light.Ambient, Light.Diffuse, Light.Specular, Light.BaseRange,
                            Light.MinRange, Light.Range, PointLight);
}

void AddSceneLights(engine::TEngine& E, std::span<const TSceneLightRow> Lights, size_t FirstSlot) {
    // With FirstSlot 0, row 1 fills entry 1, which mesh rows call S1. A row without an entry is
    // not created at all.
    for (size_t i = 0; i < Lights.size() && FirstSlot + i < SceneLightIndex.size(); ++i)
        SceneLightIndex[FirstSlot + i] = AddSceneLight(E, Lights[i]);
}

TSceneObjectRow SceneObjectRow(const TSceneMeshRow& Row) {
    TSceneObjectRow r;
    r.File = Row.File;
    r.Position = Row.Position;
    r.Rotation = Row.Rotation;
    r.Scale = Row.Scale;
    // The flags test parses as (Flags & Clickable) ? 4 : 5, because & binds tighter than the
    // conditional operator.
    r.Group = Row.Flags & Clickable ? 4 : 5;
    r.Pickable = Row.Flags & Pick;
    r.Texture = Row.Texture;
    r.FullWhite = Row.Flags & White;
    r.EffectType = Row.Technique.EffectType;
    r.Technique = Row.Technique.Name;
    r.NormalMap = Row.NormalMap;
    r.NormalMapWhenApplied = Row.Flags & MapWhenApplied;
    r.FirstLight = Row.FirstLight;
    r.SecondLight = Row.SecondLight;
    r.ShadowLight = Row.ShadowLight;
    r.CastsShadow = !(Row.Flags & NoShadow);
    return r;
}

int32_t PlaceSceneMesh(const TSceneMeshRow& Row, const engine::D3DMATERIAL9* Fallback, bool* EffectApplied) {
    const int32_t index = PlaceSceneObject(SceneObjectRow(Row), EffectApplied);
    // Runs after PlaceSceneObject, so the fallback replaces the full white of a row flagged White.
    if (index >= 0 && Fallback && !PixelLightingSupported)
        ActiveEngine()->XObjects[index]->SetMaterial(*Fallback);
    return index;
}

void PlaceSceneMeshes(std::span<const TSceneMeshRow> Rows) {
    for (const TSceneMeshRow& row : Rows)
        PlaceSceneMesh(row);
}

engine::D3DMATERIAL9 MaterialD() {
    return engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1}, {0.1f, 0.1f, 0.1f, 1},
                                  10);
}

engine::D3DMATERIAL9 MaterialE() {
    return engine::MakeMaterialEx({1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 10);
}

} // namespace game::scene_kit
