// Setting up the position from FEN text. The text is read and checked completely first;
// only a sound position replaces the current one.
#pragma once

#include <cstdint>
#include <string>

#include "defs.h"
#include "position.h"

namespace quendel {

inline constexpr char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 0";

// A position read from FEN text, not yet on the board.
struct TSetup {
    int8_t side_of[64]; // side of the piece on each square
    int8_t kind_of[64]; // kind 1..6, 0 for an empty square
    int32_t side = White;
    int32_t castle = 0;
    int32_t epsq = -1;
    int32_t fifty = 0;
};

// Reads a FEN text (placement, side, castling, optional en-passant and half-move fields)
// into `setup` and checks that it is a playable position. On success returns true and
// sets `*end` just after the fields read; otherwise returns false and says why in `error`.
bool parse_fen(const char* text, TSetup* setup, const char** end, std::string* error);

// Makes `setup` the current position: clears the move lists and the history, sets the
// boards and fills the first history record with its scores and keys.
void load_setup(const TSetup& setup);

// parse_fen and load_setup together: on success sets `*side` and returns the text just
// after the FEN fields; on failure prints "Error!" with the reason, keeps the current
// position and returns nullptr.
const char* set_position(const char* fen, int32_t* side);

// Scores and keys of the current boards computed from scratch for `side` to move, with the
// castling rights and en-passant square of `record`. Used to set up a position and to
// check the incremental updates.
void compute_record(THistory* record, int32_t side);

} // namespace quendel
