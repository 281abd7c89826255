// The meshes of the game's mesh piece sets, the sets whose rows (game/pieces/piece_set_tables.h)
// name X objects: set 0 classic tournament, 1 slender and tall, 2 heavy and antique, 3 plain
// modern, 4 abstract geometric. Files, load scales and types come from those rows; the
// designs and their sizes are the generator's own. The game loads each with its row's load
// scale times the piece size 1.4, so the meshes are made that much larger than they stand on
// the board. Origin at the centre of the base, y up; the turned sets' knights look towards -z.
#pragma once

#include "mesh_kit.h"

#include <string>
#include <vector>

namespace assets {

// The piece size the game uses by default (the setting "Scale" 140).
constexpr float DefaultPieceSize = 1.4f;

struct PieceSize {
    float width = 0;  // of the base, world units
    float height = 0; // world units
};

// The sets of the game's rows that are made of X objects, in set order.
std::vector<int> MeshPieceSets();

// The functions below take a mesh set and a type (game::TFigurType) and throw
// std::out_of_range for anything else.

// The file the game loads for the set and type ("bauer0.x" ... "vrimking.x").
std::string PieceFileName(int set, int type);
// The game's uniform load scale of the set and type.
float PieceLoadScale(int set, int type);
// How large the piece stands on the board.
PieceSize PieceWorldSize(int set, int type);

// The mesh in file units: one subset of a white material, no texture.
MeshBuilder PieceMesh(int set, int type);

namespace pieces {
// The designs, in world units, standing on the origin (piece_sets_turned.cpp, in one of its
// styles 0 to 3, and piece_set_geometric.cpp).
MeshBuilder TurnedPiece(int style, int type, PieceSize size);
MeshBuilder GeometricPiece(int type, PieceSize size);
} // namespace pieces

} // namespace assets
