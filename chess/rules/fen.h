// FEN text of a position in both directions, with the game's own marker for chess960
// positions ("f1" in the en-passant field), and the FEN of the game position for engines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "board.h"

namespace rules {

// Filled by the FEN reader: [0] chess960 flag, [1] [2] the first and second white rook,
// [3] [4] the first and second black rook, [5] the white and [6] the black king's square
// (10x12 squares, read from rank 8 down and from file a to h).
using TFischerInfo = std::array<uint8_t, 7>;

// FEN of Board with State (byte 0 rights, byte 1 en-passant square, byte 2 side to move);
// the half-move clock is always 0.
std::string PositionToFEN(const TSchachbrett& Board, const TZug& State, int32_t MoveNumber, bool Chess960);

// Reads FEN text. Only a well-formed text (eight ranks of eight squares, side "w" or "b",
// castling letters or "-", an en-passant field and numeric move counters where present) of
// a position that may be played (PositionFault, position_check.h) is accepted; castling
// rights the board cannot serve (RightsOnBoard: the king and rook at home, or in chess960
// the king and a rook on its back rank) and an en-passant square no double step can have
// made are dropped. Then Board, State, FischerInfo (when given)
// and MoveNumber (when the text has one) are written. Otherwise nothing is written, the
// result is False and Error (when given) says what is wrong.
bool FENToPosition(const std::string& Text, TSchachbrett& Board, TZug& State, TFischerInfo* FischerInfo,
                   uint16_t& MoveNumber, std::string* Error = nullptr);

// The FEN of the game position (game_state.h), as sent to an engine.
std::string CurrentFEN();

} // namespace rules
