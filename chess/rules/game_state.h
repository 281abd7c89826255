// The game's chess state: unit-level variables owned by the rules and changed only on the
// main thread (or by the think thread while the game waits for it). Ply 0 of the search's
// per-ply arrays is the current game position; a made move leaves the game at ply 1 until
// the next ResetPly (make_move.h). The layers above read them and change them only through
// the rules' operations: position_edit.h, turn_state.h, saved_state.h, players.h and
// move_request.h, besides moves and new games.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board.h"

namespace rules {

constexpr int32_t PlyCount = 20;

// One player of the game.
struct TPlayerInfo {
    std::string Name;         // up to 40 characters
    bool Computer = false;    // this side is played by the computer
    bool Remote = false;      // this side is played by the network peer
    int16_t EngineIndex = -1; // index into the engine table; -1 = the own search
    int16_t Depth = 4;        // search depth of this player's computer moves
};

extern TSchachbrett GameBoard;
extern int16_t SideToMove;    // 1 White, -1 Black; negated by every made move
extern int32_t HalfMoveCount; // +1 per made move, -1 per move taken back
extern int32_t WhiteKingSquare;
extern int32_t BlackKingSquare;
extern std::array<int32_t, 120> SquareMoveCount; // moves that started or ended on a square
extern std::array<bool, 2> HasCastled;           // [0] White, [1] Black

extern std::array<TPlayerInfo, 2> Players; // 0 White, 1 Black
extern int16_t PlayerIndex;                // whose turn it is in the game flow
extern int16_t TurnSide;                   // 1 or -1, kept by the 3D game
extern int32_t SearchDepth;                // depth limit of the own search and of engines
extern TBoardMove LastBoardMove;           // the last move handed to the 3D and 2D boards
extern bool GameStarted;

// The game controller's request: the own search's move is only probed, not applied; the
// move is a suggestion that is shown and taken back; InCheck at the start of a suggestion.
extern bool OwnSearchOnly;
extern bool SuggestMode;
extern bool SavedInCheck;
extern bool GameOver;   // mate or stalemate has been found for the side to move, or a draw agreed
extern bool DrawAgreed; // GameOver by a draw at a third repetition (AgreeDraw), though moves remain

// Per-ply state of the own search; index 0 is the game position.
extern int32_t SearchPly;                             // 0..19
extern std::array<int32_t, PlyCount> EnPassantSquare; // en-passant target, 0 none
extern std::array<int32_t, PlyCount> MaterialBalance; // from the view of the side to move
extern std::array<int32_t, PlyCount> PieceMaterial;   // non-pawn material of both sides
extern std::array<int32_t, PlyCount> PlyTargetSquare; // to square of the move into the ply
extern std::array<int32_t, PlyCount> Mobility;        // slider mobility of the last generation

// Index of a side (1 White, -1 Black) in the two-element arrays above.
constexpr int32_t SideIndex(int32_t side) {
    return side == White ? 0 : 1;
}

} // namespace rules
