/*
 * Turns the compact table rows of the scenes into engine lights, meshes, flames and emitters. Mesh
 * rows pass through SceneObjectRow, which unpacks the technique number and the flag bits before
 * PlaceSceneObject gets them. Lights go into SceneLightIndex by position, so they should be added
 * before the meshes that name those entries.
 */
#include "scene_rows.h"

#include "game_state.h"

namespace game::scene_rows {

void AddSceneLights(engine::TEngine& E, std::span<const TSceneLightRow> Lights) {
    constexpr int32_t PointLight = 1;
    // Stops at the shorter of the table and SceneLightIndex: rows beyond the index are dropped,
    // and entries beyond the table keep their old values.
    for (size_t i = 0; i < Lights.size() && i < SceneLightIndex.size(); ++i) {
        const TSceneLightRow& l = Lights[i];
        SceneLightIndex[i] = E.AddEffectLight(l.Position, l.Ambient, l.Diffuse, l.Specular, l.BaseRange,
                                              l.MinRange, l.Range, PointLight);
    }
}

TSceneObjectRow SceneObjectRow(const TSceneMeshRow& Row) {
    struct TTechniqueName {
        uint8_t EffectType;
        const char* Name;
    };
    // Indexed by the value of TTechnique, so both lists must keep the same order: PP3 is 3 and
    // picks PerPixelPointLightingMultiPass3.
    static constexpr TTechniqueName Names[] = {
        {0, ""},
        {2, "PerPixelPointLighting"},
        {2, "PerPixelPointLightingMultiPass2"},
        {2, "PerPixelPointLightingMultiPass3"},
        {3, "NormalMappingPointLighting"},
        {3, "NormalMappingPointLightingMultiPass2"},
        {3, "NormalMappingPointLightingMultiPass3"},
        {2, "NormalMappingPointLightingMultiPass2"},
    };
    const TTechniqueName& technique = Names[size_t(Row.Technique)];
    TSceneObjectRow r;
    r.File = Row.File;
    r.Position = Row.Position;
    r.Rotation = Row.Rotation;
    r.Scale = Row.Scale;
    // Flags of 9, Pick and Clickable together, give group 4 and a pickable object that still casts
    // its shadow, since NoShadow works in reverse.
    r.Group = Row.Flags & Clickable ? 4 : 5;
    r.Pickable = Row.Flags & Pick;
    r.Texture = Row.Texture;
    r.FullWhite = Row.Flags & White;
    r.EffectType = technique.EffectType;
    r.Technique = technique.Name;
    r.NormalMap = Row.NormalMap;
    r.NormalMapWhenApplied = Row.Flags & MapWhenApplied;
    r.FirstLight = Row.FirstLight;
    r.SecondLight = Row.SecondLight;
    r.ShadowLight = Row.ShadowLight;
    r.CastsShadow = !(Row.Flags & NoShadow);
    return r;
}

void PlaceSceneMeshes(std::span<const TSceneMeshRow> Rows) {
    for (const TSceneMeshRow& row : Rows)
        PlaceSceneObject(SceneObjectRow(row));
}

int32_t AddSceneFlame(engine::TEngine& E, TSceneBuild& Build, const TFlameLook& Look) {
    constexpr uint8_t Fire = 13, LiveForEver = 0;
    // The record is shared by the flames of a build, so each call overwrites these four fields
    // from the call before.
    Build.Preset.Colour = Look.Colour;
    Build.Preset.ValueA = Look.Size1;
    Build.Preset.ValueB = Look.Size2;
    Build.Preset.Extent = Look.SizePair;
    return E.CreateParticleEffect(Look.Position, Fire, LiveForEver, &Build.Preset, -1.0f);
}

int32_t AddSceneEmitter(engine::TEngine& E, const engine::TParticleParams& Params,
                        const std::string& Picture) {
    constexpr uint8_t Options = 3, Mode = 13;
    return E.CreateParticleStd(Params, Options, Picture, Mode);
}

} // namespace game::scene_rows
