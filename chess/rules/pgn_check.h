// Reading PGN text on a record of its own, so that a text that is refused leaves the game
// on show as it was: the check before an imported, stored or received game replaces the
// current one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board.h"

namespace rules {

// What the main line of a game that was read comes to.
struct TPgnGameEnd {
    int8_t SideToMove = 1;                // after the last move of the main line (1 White, -1 Black)
    int32_t Plies = 0;                    // moves of the main line
    TSchachbrett Board = StartPosition(); // the position after them
    uint8_t Castling = CastleAll;         // the castling rights left there
    bool Chess960 = false;                // it starts from a FEN with the game's chess960 marker
};

// Reads Text as one game on a scratch record. Nothing, with the reader's reason in Error,
// when it is no game or holds a move that is not legal. An empty text is the empty game;
// text holding control characters is binary data, no game.
std::optional<TPgnGameEnd> CheckPGNGame(const std::string& Text, std::string& Error);

// The longest reason ShortPGNReason gives, in bytes.
constexpr size_t ShortPGNReasonLength = 48;
// A reason CheckPGNGame gave, short enough for one line on screen: what was refused, without
// the reader's frame ("Error reading moves. (game \"A - B\": ...)"), the FEN's text or the
// place in the moves; a longer one is cut to ShortPGNReasonLength bytes (never inside a
// UTF-8 character) ending in "…".
std::string ShortPGNReason(const std::string& Error);

} // namespace rules
