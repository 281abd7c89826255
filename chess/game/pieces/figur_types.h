// The types of the 3D pieces. They keep the rules' order (rules/board.h) but count from 0, so
// a type indexes the per-type tables directly; NoFigurType stands for no piece.
#pragma once

#include <cstdint>

namespace game {

enum TFigurType : uint8_t { Pawn, Rook, Bishop, Knight, Queen, King };

constexpr uint8_t FigurTypeCount = King + 1;
constexpr uint8_t NoFigurType = FigurTypeCount;

} // namespace game
