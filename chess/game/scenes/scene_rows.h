// The rows the scene parts' tables are made of and what places them: the scenes' effect
// lights, their meshes with technique, light slots and flags, and the materials some meshes
// take where the device has no per-pixel lighting. Used inside a build, with object logging
// on, so everything made here goes with the next build. Main thread only. A namespace of
// its own, so that a table file can take its words in whole.
#pragma once

#include "scene_objects.h"

#include <span>

namespace game::scene_kit {

using engine::D3DCOLORVALUE;

inline const D3DXVECTOR3 Origin{0, 0, 0};

// Full white: most scene lights' highlight, some lights' colour as well.
constexpr D3DCOLORVALUE WhiteLight{1, 1, 1, 1};
// An opaque colour of the scene tables.
constexpr D3DCOLORVALUE Colour(float R, float G, float B) {
    return {R, G, B, 1};
}

// A scale alike on all three axes.
inline D3DXVECTOR3 Even(float S) {
    return {S, S, S};
}

// A point light of a scene.
struct TSceneLightRow {
    D3DXVECTOR3 Position{0, 0, 0};
    D3DCOLORVALUE Ambient{1, 1, 1, 1}, Diffuse{1, 1, 1, 1}, Specular{1, 1, 1, 1};
    float BaseRange = 0, MinRange = 0, Range = 0;
};

// Appends the light as an effect light; its index.
int32_t AddSceneLight(engine::TEngine& E, const TSceneLightRow& Light);

// Appends the lights in table order; entry FirstSlot + i of SceneLightIndex gets the index
// of row i (rows past the last entry are left out).
void AddSceneLights(engine::TEngine& E, std::span<const TSceneLightRow> Lights, size_t FirstSlot = 0);

// A lighting technique of the scene meshes: its effect type and name.
struct TTechnique {
    uint8_t EffectType = 0;
    const char* Name = "";
};
// PP per-pixel lighting (effect type 2), NM normal mapping (type 3), with one or two extra
// lights from the object's light slots (2, 3). NM2Type2 names the normal-mapping technique
// with effect type 2.
inline constexpr TTechnique NoTechnique{};
inline constexpr TTechnique PP{2, "PerPixelPointLighting"};
inline constexpr TTechnique PP2{2, "PerPixelPointLightingMultiPass2"};
inline constexpr TTechnique PP3{2, "PerPixelPointLightingMultiPass3"};
inline constexpr TTechnique NM{3, "NormalMappingPointLighting"};
inline constexpr TTechnique NM2{3, "NormalMappingPointLightingMultiPass2"};
inline constexpr TTechnique NM3{3, "NormalMappingPointLightingMultiPass3"};
inline constexpr TTechnique NM2Type2{2, "NormalMappingPointLightingMultiPass2"};

// Entries of SceneLightIndex as the rows name them; NoLight leaves the object's own.
enum : int8_t { NoLight = -1, S0 = 0, S1, S2, S3, S4, S5 };

// Row flags.
enum : uint8_t {
    Pick = 1,           // stays pickable
    NoShadow = 2,       // casts no shadow
    White = 4,          // FullWhiteMaterial without per-pixel lighting
    Clickable = 8,      // group 4: a click on it reaches the game
    MapWhenApplied = 16 // the normal map only when the technique could be added
};

// One scene mesh as a line of a scene's table; turned into a TSceneObjectRow to be placed.
struct TSceneMeshRow {
    const char* File = "";
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Rotation{0, 0, 0};
    D3DXVECTOR3 Scale{1, 1, 1};
    TTechnique Technique = NoTechnique;
    int8_t FirstLight = NoLight, SecondLight = NoLight, ShadowLight = NoLight;
    uint8_t Flags = 0;
    const char* Texture = "";   // empty: the mesh's own
    const char* NormalMap = ""; // set after the technique
};

TSceneObjectRow SceneObjectRow(const TSceneMeshRow& Row);

// Places the row; Fallback (when given) is its material on a device without per-pixel
// lighting. The object's index, or -1 when its file does not load (logged by
// PlaceSceneObject). EffectApplied (when given) tells whether the technique could be added.
int32_t PlaceSceneMesh(const TSceneMeshRow& Row, const engine::D3DMATERIAL9* Fallback = nullptr,
                       bool* EffectApplied = nullptr);

// Places every row in order (a file that does not load is logged and left out).
void PlaceSceneMeshes(std::span<const TSceneMeshRow> Rows);

// The stone of the dungeon and of the hall's walls and floors without per-pixel lighting.
engine::D3DMATERIAL9 MaterialD();
// The hall's candle holders without per-pixel lighting.
engine::D3DMATERIAL9 MaterialE();

} // namespace game::scene_kit
