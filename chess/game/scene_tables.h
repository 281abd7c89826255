// The scenes' settings as rows: the look that goes with each scene, where its board lies
// and what carries it, its stand, floor, piece size, view, camera region, brightness,
// physics, ambient levels, main light and ambient sound. Row 11 holds for every scene
// number above 10.
#pragma once

#include "engine/global_types.h"

#include <cstdint>
#include <optional>

namespace game {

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
    D3DCOLORVALUE Diffuse{1, 1, 1, 1}, Ambient{1, 1, 1, 1}, Specular{1, 1, 1, 1};
};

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
    const char* AmbientSound = "";
    // ---- further settings
    std::optional<float> LightFalloffFactor;
    bool SoftGround = false;    // the landscapes' softer contacts
    bool ReleaseMirror = false; // the board mirror button goes up
    bool BlackClearColour = false;
    bool SecondMainLight = false; // a copy of the main light for the fires (dungeon, central room)
};

constexpr uint8_t OtherSceneRow = 11;

// The row of a scene number (11 for every number above 10).
const TSceneRow& SceneRow(uint8_t Scene);

} // namespace game
