// What the dungeon, the central room and the hall place besides plain meshes: their effect
// lights from tables, fire effects from the build's particle record, and meshes that take a
// material of their own where the device has no per-pixel lighting. Main thread only.
#pragma once

#include "environment.h"

#include <span>

namespace game {

// The lighting techniques the scene parts name.
struct TTechnique {
    uint8_t EffectType;
    const char* Name;
};
inline constexpr TTechnique PerPixel{2, "PerPixelPointLighting"};
inline constexpr TTechnique PerPixel2{2, "PerPixelPointLightingMultiPass2"};
inline constexpr TTechnique PerPixel3{2, "PerPixelPointLightingMultiPass3"};
inline constexpr TTechnique NormalMapped{3, "NormalMappingPointLighting"};
inline constexpr TTechnique NormalMapped2{3, "NormalMappingPointLightingMultiPass2"};
inline constexpr TTechnique NormalMapped3{3, "NormalMappingPointLightingMultiPass3"};

inline constexpr TTechnique NoTechnique{0, ""};

// A scene mesh's row: its file, placement, technique, whether a click reaches it and whether
// it casts a shadow. Group 5, own texture, no extra lights.
TSceneObjectRow SceneMesh(const char* File, D3DXVECTOR3 Position, D3DXVECTOR3 Rotation, D3DXVECTOR3 Scale,
                          TTechnique Technique, bool Pickable, bool CastsShadow);
// Row with the entries of SceneLightIndex for its first, second and shadow light (-1 none).
TSceneObjectRow WithLights(TSceneObjectRow Row, int8_t First, int8_t Second = -1, int8_t Shadow = -1);
// Row with its normal map (set after the technique, only when it applied if WhenApplied)
// and its texture (empty: the mesh's own).
TSceneObjectRow WithMaps(TSceneObjectRow Row, const char* NormalMap, bool WhenApplied,
                         const char* Texture = "");

// A point light of a scene, stored in entry Slot of SceneLightIndex.
struct TSceneLightRow {
    uint8_t Slot;
    D3DXVECTOR3 Position;
    engine::D3DCOLORVALUE Ambient, Diffuse, Specular;
    float BaseRange, MinRange, Range;
};

// Appends the lights as effect lights in table order and fills their slots.
void AddSceneLights(engine::TEngine& E, std::span<const TSceneLightRow> Lights);

// A scene mesh that takes Fallback (when given) on a device without per-pixel lighting.
// The object's index, or -1 when its file does not load (logged by PlaceSceneObject).
int32_t PlaceWithFallback(const TSceneObjectRow& Row, const engine::D3DMATERIAL9* Fallback,
                          bool* EffectApplied = nullptr);

// The build's particle record for fire effects: every field zero but these.
engine::TParticlePreset FirePreset(engine::D3DCOLOR Colour, float Size1, float Size2,
                                   engine::D3DXVECTOR2 SizePair, const std::string& Picture2 = "");

// A fire effect (kind 13) that burns until it is removed, made from Preset; its particle
// system index, or -1.
int32_t CreateSceneFire(engine::TEngine& E, const D3DXVECTOR3& Position, engine::TParticlePreset& Preset);

// The stone of the dungeon and of the hall's walls and floors without per-pixel lighting.
engine::D3DMATERIAL9 MaterialD();
// The hall's candle holders without per-pixel lighting.
engine::D3DMATERIAL9 MaterialE();

} // namespace game
