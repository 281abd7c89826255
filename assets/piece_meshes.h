// The meshes of the five piece sets: set 0 classic tournament, 1 slender and tall, 2 heavy
// and antique, 3 plain modern, 4 abstract geometric. Types: 0 pawn, 1 rook, 2 bishop,
// 3 knight, 4 queen, 5 king. The game loads each with its set's load scale times the piece
// size 1.4, so the meshes are made that much larger than they stand on the board. Origin
// at the centre of the base, y up; the knights of sets 0-3 look towards -z.
#pragma once

#include "mesh_kit.h"

#include <string>

namespace assets {

constexpr int PieceSetCount = 5;
constexpr int PieceTypeCount = 6;
// The piece size the game uses by default (the setting "Scale" 140).
constexpr float DefaultPieceSize = 1.4f;

struct PieceSize {
    float width = 0;  // of the base, world units
    float height = 0; // world units
};

// The file the game loads for the set and type ("bauer0.x" ... "vrimking.x").
std::string PieceFileName(int set, int type);
// The game's uniform load scale of the set and type.
float PieceLoadScale(int set, int type);
// How large the piece stands on the board.
PieceSize PieceWorldSize(int set, int type);

// The mesh in file units: one subset of a white material, no texture.
MeshBuilder PieceMesh(int set, int type);

namespace pieces {
// The designs, in world units, standing on the origin (piece_sets_turned.cpp and
// piece_set_geometric.cpp).
MeshBuilder TurnedPiece(int set, int type, PieceSize size);
MeshBuilder GeometricPiece(int type, PieceSize size);
} // namespace pieces

} // namespace assets
