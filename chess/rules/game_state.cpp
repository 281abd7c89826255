/*
 * Defines the shared game variables with their values at program start: the start position, White
 * to move, kings on e1 and e8, and the search at ply 0.
 */
#include "game_state.h"

namespace rules {

TSchachbrett GameBoard = StartPosition();
int16_t SideToMove = White;
int32_t HalfMoveCount = 0;
int32_t WhiteKingSquare = 25;
int32_t BlackKingSquare = 95;
std::array<int32_t, 120> SquareMoveCount{};
std::array<bool, 2> HasCastled{};

std::array<TPlayerInfo, 2> Players{};
int16_t PlayerIndex = 0;
int16_t TurnSide = White;
int32_t SearchDepth = 4;
TBoardMove LastBoardMove{};
bool GameStarted = false;
bool OwnSearchOnly = false;
bool SuggestMode = false;
bool SavedInCheck = false;
bool GameOver = false;
bool DrawAgreed = false;

int32_t SearchPly = 0;
std::array<int32_t, PlyCount> EnPassantSquare{};
std::array<int32_t, PlyCount> MaterialBalance{};
// The initializer sets ply 0 only; the other plies start at 0.
std::array<int32_t, PlyCount> PieceMaterial{6400};
std::array<int32_t, PlyCount> PlyTargetSquare{};
std::array<int32_t, PlyCount> Mobility{};

} // namespace rules
