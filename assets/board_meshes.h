// The board bodies of the board designs: a frame around a square playing area of 82.7
// units (eight squares of 0.54 at the default board scale 0.0522), centred on the origin
// in x and z, bottom at y = 0. The board's squares lie on the playing area, sunk below the
// frame's top by the design's recess; the mesh's own floor lies a hair lower still, so the
// squares never fight it for the same depth.
#pragma once

#include "mesh_kit.h"

#include <string>
#include <vector>

namespace assets {

constexpr float BoardPlayingArea = 82.7f;
// How far the mesh's floor lies below the squares.
constexpr float BoardFloorClearance = 0.1f;

struct BoardBody {
    std::string file;    // "brett0.x" ...
    float recess = 0;    // depth of the playing area below the frame's top, file units
    std::string picture; // the design's model picture; empty: the look is in the materials
};

// Every board body the designs name, each once.
const std::vector<BoardBody>& BoardBodies();
// The entry of that file name, or nullptr.
const BoardBody* FindBoardBody(const std::string& file);

// The mesh of the body, in file units.
MeshBuilder BoardMesh(const BoardBody& body);

} // namespace assets
