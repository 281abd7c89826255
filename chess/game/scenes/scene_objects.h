// What a scene's own part builds with: the locals of one build that it may change, one scene
// mesh as the parts list it and what places it. Main thread only.
#pragma once

#include "engine/engine.h"
#include "engine/scene_factories.h"

#include <cstdint>
#include <string>

namespace game {

using engine::D3DXVECTOR3;

inline const D3DXVECTOR3 DefaultBoardScale{0.05222f, 0.0523f, 0.05222f};

extern float BoardHeight;      // y of the scene's board position
extern D3DXVECTOR3 BoardScale; // scale of the board design's mesh

// The locals of one build that the scene's own part may change before the common end.
struct TSceneBuild {
    std::string StandMesh, StandTexture, StandNormalMap; // empty: no stand
    D3DXVECTOR3 StandPosition{-0.55f, 0.62f, -0.28f};
    D3DXVECTOR3 StandScale{0.052f, 0.052f, 0.052f};
    D3DXVECTOR3 BoardPosition{-0.5f, -0.01f, 3};
    bool BuildBoardMesh = true; // false: the board terrain only, or the scene's own terrain
    float FarPlane = 150;
    bool WorldBoxComputed = true; // false: the scene set the world box itself
    D3DXVECTOR3 WorldMargin{0, 0, 0};
    D3DXVECTOR3 CameraOffset{0, 0, 0};
    // The look that goes with the scene, applied when the user chose the scene.
    int16_t Design = 0, Material = 0;
    uint8_t WhiteSet = 0, BlackSet = 0;
    engine::TParticlePreset Preset{}; // the build's particle record, zeroed at the start
};

// One scene mesh as the scene parts list it.
struct TSceneObjectRow {
    std::string File{};
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Rotation{0, 0, 0}; // yaw, pitch, roll angles as the engine takes them
    D3DXVECTOR3 Scale{1, 1, 1};
    uint8_t Group = 5;      // 5 scenery, 2 the board stand, 4 reacts to a click
    bool Pickable = false;  // false: the mouse ray passes through
    std::string Texture{};  // empty: the mesh's own
    bool FullWhite = false; // FullWhiteMaterial when the device lacks per-pixel lighting
    uint8_t EffectType = 0; // 0 none, 2 per-pixel lighting, 3 normal mapping
    std::string Technique{};
    std::string NormalMap{};          // set after the effect
    bool NormalMapWhenApplied = true; // only when the effect could be added
    // Entries of SceneLightIndex for the object's first and second light (its multi-pass
    // technique's extra lights) and for its shadow light; -1 leaves the object's own.
    int8_t FirstLight = -1, SecondLight = -1, ShadowLight = -1;
    bool CastsShadow = true;
};

// Places one scene mesh: created (logged), pickable or not, textured, white without
// per-pixel lighting where the row says so, its technique, lights and shadow flag. The
// object's index, or -1 when its file does not load (logged by name; nothing is placed).
// EffectApplied (when given) tells whether the technique could be added.
int32_t PlaceSceneObject(const TSceneObjectRow& Row, bool* EffectApplied = nullptr);

// FullWhiteMaterial: what objects get when the device cannot run per-pixel lighting.
engine::D3DMATERIAL9 FullWhiteMaterial();

} // namespace game
