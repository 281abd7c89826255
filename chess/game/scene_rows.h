// The rows of the rooms' and the landscape's tables and what makes them: their effect
// lights, their meshes, the flames of the fire preset and the standard emitters. Used
// inside a build, with object logging on, so everything made here goes with the next
// build. Main thread only. A namespace of its own, so that a table file can take its words
// in whole.
#pragma once

#include "environment.h"

#include <span>

namespace game::scene_rows {

using engine::D3DCOLORVALUE;

// One of the scene's own effect lights (a point light).
struct TSceneLightRow {
    D3DXVECTOR3 Position{0, 0, 0};
    D3DCOLORVALUE Ambient{1, 1, 1, 1}, Diffuse{1, 1, 1, 1}, Specular{1, 1, 1, 1};
    float BaseRange = 0, MinRange = 0, Range = 0;
};

// Appends the lights in table order; entry i of SceneLightIndex gets the index of row i.
void AddSceneLights(engine::TEngine& E, std::span<const TSceneLightRow> Lights);

// The lighting techniques of the scene meshes: PP per-pixel lighting (effect type 2), NM
// normal mapping (type 3), with one or two extra lights from the object's light slots (2,
// 3). NM2Type2 names the normal-mapping technique with effect type 2.
enum TTechnique : uint8_t { NoTechnique, PP, PP2, PP3, NM, NM2, NM3, NM2Type2 };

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
    const char* Texture = "";
    const char* NormalMap = "";
};

TSceneObjectRow SceneObjectRow(const TSceneMeshRow& Row);

// Places every row in order (a file that does not load is logged and left out).
void PlaceSceneMeshes(std::span<const TSceneMeshRow> Rows);

// A flame of the fire preset (kind 13) that burns until the build that follows removes it.
// Its record is the build's particle record: Colour, Size1 (ValueA), Size2 (ValueB) and
// the size pair (Extent) are set here, the pictures by the caller, everything else stays.
struct TFlameLook {
    D3DXVECTOR3 Position{0, 0, 0};
    engine::D3DCOLOR Colour = 0;
    float Size1 = 0, Size2 = 0;
    engine::D3DXVECTOR2 SizePair{0, 0};
};
int32_t AddSceneFlame(engine::TEngine& E, TSceneBuild& Build, const TFlameLook& Look);

// A standard emitter with option bits 3 and the scenes' mode 13, its picture keyed on black.
int32_t AddSceneEmitter(engine::TEngine& E, const engine::TParticleParams& Params,
                        const std::string& Picture);

} // namespace game::scene_rows
