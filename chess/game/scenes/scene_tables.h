// The scenes as rows: the look that goes with each scene, where its board lies and what
// carries it, its stand, floor, piece size, view, camera region, brightness, physics,
// ambient levels, main light, ambient and check sounds, and the scene's own code: what its
// build places, what moves each frame, what a click on it does and which files it loads.
// Row OtherSceneRow holds for every number past the scenes. The scene numbers are those the
// settings store and the side panel lists.
#pragma once

#include "game/game_state.h"

#include "engine/global_types.h"

#include <cstdint>
#include <optional>
#include <span>

namespace engine {
class TEngine;
struct TCollisionInfo;
} // namespace engine

namespace game {

struct TSceneBuild;

using engine::D3DCOLORVALUE;
using engine::D3DXVECTOR3;

// What carries the board's squares.
enum class TBoardCarrier {
    Mesh,         // the design's X mesh with the 8 x 8 board terrain on top
    TerrainOnly,  // the 8 x 8 board terrain without a mesh
    SceneTerrain, // cells of the scene's landscape, which its own part makes
};

enum class TWorldBoxRule {
    Computed,    // from the board centre with the row's margin
    AroundBoard, // BoardPosition + Min .. BoardPosition + Max
    Fixed,       // Min .. Max
};

// The scene's main light (effect light 0).
struct TMainLightRow {
    bool KeepPosition = false;
    D3DXVECTOR3 Position{0, 0, 0};
    float BaseRange = 0, MinRange = 0;
    std::optional<float> PlainBaseRange; // the base range without per-pixel lighting, if other
    D3DCOLORVALUE Diffuse{1, 1, 1, 1}, Ambient{1, 1, 1, 1}, Specular{1, 1, 1, 1};
};

// The scene's own part of a build, after its rows took effect.
using TScenePart = void (*)(engine::TEngine& E, TSceneBuild& Build);
// One frame of the scene's life.
using TSceneAnimation = void (*)(engine::TEngine& E);
// A click whose chosen hit is not the board or a piece.
using TSceneClick = void (*)(engine::TEngine& E, const engine::TCollisionInfo& Hit);

struct TSceneRow {
    // ---- the look applied with the scene; empty keeps the current one
    std::optional<int16_t> Design, Material;
    std::optional<uint8_t> WhiteSet, BlackSet;
    // ---- the board
    float SceneUnit = 0.2f;
    TBoardCarrier Carrier = TBoardCarrier::Mesh;
    int32_t OriginX = 0, OriginZ = 0;
    float LabelSizeFactor = 1.0f;
    std::optional<D3DXVECTOR3> BoardPosition, BoardScale;
    const char* StandMesh = "";
    const char* StandTexture = "";
    const char* StandNormalMap = "";
    std::optional<D3DXVECTOR3> StandPosition, StandScale;
    // ---- floor, pieces, view
    float Floor = -6.4f;
    float PieceScale = 1.0f;
    float PieceAmbient = 1.0f; // ScenePieceAmbient
    float CapturedRowOffset = 0;
    float FieldOfView = 0.261799f;
    float FarPlane = 150;
    TWorldBoxRule WorldBox = TWorldBoxRule::Computed;
    D3DXVECTOR3 WorldMin{0, 0, 0}, WorldMax{0, 0, 0}; // the margin for Computed
    std::optional<float> CameraClearance, CameraSpeed;
    int32_t Brightness = 170;
    bool PhysicsOff = false;
    // ---- lights and sound
    int32_t MaxAmbient = 100, MinAmbient = 50;
    std::optional<TMainLightRow> MainLight; // empty: unchanged
    bool MainLightOn = true;                // false: effect light 0 stays as it is
    const char* AmbientSound = "";
    TGameSound CheckSound = SoundCheck;
    // ---- further settings
    std::optional<float> LightFalloffFactor;
    bool SoftGround = false;    // the landscapes' softer contacts
    bool ReleaseMirror = false; // the board mirror button goes up
    bool BlackClearColour = false;
    bool SecondMainLight = false; // a copy of the main light for the fires (dungeon, central room)
    // ---- the scene's own code and files; nullptr: none
    TScenePart BuildPart = nullptr;
    TSceneAnimation Animate = nullptr;
    TSceneClick Click = nullptr;
    // The mesh (.x) and model (.md2) files its part loads, each once, in build order;
    // without the stand and the board, which the rows above name.
    std::span<const char* const> AssetFiles;
    bool PreloadAssetFiles = false; // the start prepares them ahead (a list of meshes only)
};

// The scenes 0 .. SceneCount - 1; 0 is the 2D board without a backdrop.
constexpr uint8_t SceneCount = 11;
constexpr uint8_t OtherSceneRow = SceneCount;

// The row of a scene number (OtherSceneRow for every number from SceneCount on).
const TSceneRow& SceneRow(uint8_t Scene);

} // namespace game
