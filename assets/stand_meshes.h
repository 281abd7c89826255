// The stands the boards rest on: a marble pedestal table, a walnut table, a bedroom table
// on turned legs, a plank table on trestles and a stone plinth. Each is sized from its
// scene's rows: its top lies just under the board, centred beneath it, and its feet stand
// on the scene's floor.
#pragma once

#include "mesh_kit.h"
#include "scene_layouts.h"

namespace assets {

// What a stand must reach, in its file's units.
struct StandFit {
    float top = 0;     // height of the board's underside above the origin
    float floor = 0;   // height of the scene's floor
    float centreX = 0; // the board's centre
    float centreZ = 0;
    float width = 0; // the board body's size
    float depth = 0;
};
// How far under the board the top stays, in world units: a hair, so they never fight for depth.
constexpr float StandGap = 0.004f;

StandFit FitStand(const SceneLayout& layout);

// Whether the file is one of the stands; its mesh.
bool IsStandMesh(const std::string& file);
MeshBuilder StandMesh(const std::string& file);

} // namespace assets
