// The board terrain as the pieces reach it: the terrain that carries the board
// (BoardTerrainIndex) and the mapping of board squares onto its cells (BoardGeometry).
#pragma once

#include "engine/global_types.h"
#include "rules/board.h"
#include "vcl/types.h"

namespace engine {
class TEngine;
}

namespace scene {
class TD3DTerrain;
}

namespace game {

// The board terrain of the active engine; nullptr when there is none.
scene::TD3DTerrain* BoardTerrain();
// The terrain cell of a board square, and back.
engine::TPos SquareToCell(const rules::TPos& Square);
rules::TPos CellToSquare(const engine::TPos& Cell);
// The box around the cells of the 64 squares; false (Box untouched) without a board terrain
// or when a square lies off its grid.
bool BoardSquaresBox(engine::TBoundBox& Box);
// The centre of a board square on the board terrain, at the terrain's height there; false
// (Centre untouched) without a board terrain or for a square off its grid.
bool BoardSquareCentre(const rules::TPos& Square, engine::D3DXVECTOR3& Centre);
// Where that centre shows in E's view as its camera stands now, in the view's pixels: the pick
// ray goes back through the same viewport and matrices. False (Point untouched) as for
// BoardSquareCentre.
bool BoardSquareOnScreen(const engine::TEngine& E, const rules::TPos& Square, vcl::TPoint& Point);
// Square width of BoardGeometry (its first cell bound minus its second).
float BoardSquareWidth();

} // namespace game
