// The stands the boards rest on: a marble pedestal table, a walnut table, a bedroom table
// on turned legs, a plank table on trestles and a stone plinth. Each is sized from its
// scene's rows: its top lies just under the board, centred beneath it, reaches far enough to
// its left and right to carry the game's captured pieces, and its feet stand on the scene's
// floor.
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
    float rowRoom = 0; // what the top must reach beyond the board at its left and at its right
};
// How far under the board the top stays, in world units: a hair, so they never fight for depth.
constexpr float StandGap = 0.004f;
// How far a top reaches beyond the board's left and right edges, in world units: the game
// sets each side's captured pieces there in two rows, the outer one about 1 beyond the board
// (more for the dungeon's larger pieces), and a piece's foot must not hang over the edge.
constexpr float CapturedRowsRoom = 1.5f;

StandFit FitStand(const SceneLayout& layout);

// Whether the file is one of the stands; its mesh.
bool IsStandMesh(const std::string& file);
MeshBuilder StandMesh(const std::string& file);

} // namespace assets
