#include "game_state.h"

namespace rules {

TSchachbrett GameBoard = StartPosition();
int16_t SideToMove = White;
std::array<int32_t, 120> SquareMoveCount{};
int32_t SearchPly = 0;
std::array<int32_t, PlyCount> EnPassantSquare{};

} // namespace rules
