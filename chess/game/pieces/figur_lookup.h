// Finding pieces and squares: the 3D square (TPos) and the rules' 10x12 index, the piece
// on a square or under a model, the board code of a piece type. Main thread only.
#pragma once

#include "figur_types.h"

#include "rules/board.h"

#include <cstdint>

namespace game {

// What stands on a square.
struct TFigurOnSquare {
    int32_t FigurType = NoFigurType;
    int32_t Index = -1; // into FigurList, -1 none
    int8_t Colour = 0;  // 1 white, -1 black, 0 none
};

// (7 - Y) x 10 + X + 21 as a byte; 0 when outside 0..255. (-1, -1) gives 100, a border square.
uint8_t SquareToBoardIndex(const rules::TPos& Square);
// The square of a 10x12 index: (S mod 10 - 1, 9 - S div 10).
rules::TPos BoardIndexToSquare(int32_t Index);

// The last piece of FigurList standing on Square; (6, -1, 0) when none. (-1, -1) finds the
// last captured piece.
void FindFigurAt(const rules::TPos& Square, TFigurOnSquare& Info);
// The last piece of colour Side standing on Square; -1 none.
int32_t FindFigurOfColourAt(const rules::TPos& Square, int32_t Side);
// The first piece whose model is the engine object Index of Kind (engine::KIND_XOBJECT or
// KIND_MD2OBJECT); -1 none.
int32_t FindFigurByModel(int32_t Index, uint8_t Kind);

// Board piece codes 1..6 of either colour to piece types 0..5; anything else 6 (none).
uint8_t BoardCodeToFigurType(int32_t Code);
// Piece type 0..5 to the board code 1..6, positive for Colour 1, negative for any other; 0
// for other types.
int32_t FigurTypeToBoardCode(uint8_t FigurType, int16_t Colour);

} // namespace game
