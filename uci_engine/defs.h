// Basic codes of the engine: squares, sides, piece kinds, piece values and the 32-bit move
// word. Everything here is constant data and pure conversions.
#pragma once

#include <cstdint>

namespace quendel {

using Bitboard = uint64_t;

// Squares 0..63: a1 = 0, h1 = 7, a8 = 56, h8 = 63.
constexpr int32_t Rank1 = 0, Rank2 = 1, Rank3 = 2, Rank4 = 3, Rank5 = 4, Rank6 = 5, Rank7 = 6, Rank8 = 7;
constexpr int32_t FileA = 0, FileB = 1, FileC = 2, FileD = 3, FileE = 4, FileF = 5, FileG = 6, FileH = 7;

constexpr int32_t file_of(int32_t square) {
    return square & 7;
}
constexpr int32_t rank_of(int32_t square) {
    return square >> 3;
}
constexpr int32_t square_at(int32_t file, int32_t rank) {
    return rank * 8 + file;
}
constexpr bool is_square(int32_t square) {
    return square >= 0 && square < 64;
}

constexpr int32_t White = 0;
constexpr int32_t Black = 1;

// Piece kinds; kind 0 also indexes the all-pieces board of a side.
constexpr int32_t NoPiece = 0;
constexpr int32_t Pawn = 1;
constexpr int32_t Knight = 2;
constexpr int32_t Bishop = 3;
constexpr int32_t Rook = 4;
constexpr int32_t Queen = 5;
constexpr int32_t King = 6;

// Letter of kind k of side s: pcstr[s * 7 + k].
inline constexpr char pcstr[] = "-PNBRQK-pnbrqk";
// Promotion letters by kind; kind 0 has none.
inline constexpr const char* promstr[7] = {"", "p", "n", "b", "r", "q", "k"};

inline constexpr int32_t pcval[7] = {0, 80, 310, 325, 500, 975, 0};
inline constexpr int32_t endpcval[7] = {0, 100, 310, 325, 500, 975, 0};

// Castling-right bits.
constexpr int32_t CastleWhiteKing = 1;
constexpr int32_t CastleWhiteQueen = 2;
constexpr int32_t CastleBlackKing = 4;
constexpr int32_t CastleBlackQueen = 8;

// Values are centipawns from the side to move; 32767 stands for infinity.
constexpr int32_t Infinity = 32767;

// The move word: bits 0-5 from, 6-11 to, 12-14 moving kind, 15-17 captured kind (1 for en
// passant), 18-20 promotion kind. Bits 21-31 stay 0; the word 0 means no move.
using Move = uint32_t;

constexpr Move make_move(int32_t from, int32_t to, int32_t piece, int32_t captured = 0,
                         int32_t promotion = 0) {
    return static_cast<Move>(from | to << 6 | piece << 12 | captured << 15 | promotion << 18);
}
constexpr int32_t move_from(Move m) {
    return static_cast<int32_t>(m & 63);
}
constexpr int32_t move_to(Move m) {
    return static_cast<int32_t>((m >> 6) & 63);
}
constexpr int32_t move_piece(Move m) {
    return static_cast<int32_t>((m >> 12) & 7);
}
constexpr int32_t move_captured(Move m) {
    return static_cast<int32_t>((m >> 15) & 7);
}
constexpr int32_t move_promotion(Move m) {
    return static_cast<int32_t>((m >> 18) & 7);
}

} // namespace quendel
