// The board, piece codes, square numberings and move records shared by every chess part
// of the game: the 10x12 board, the 13-byte TZug, the 20-byte TSearchMove and the 16-byte
// TBoardMove. Everything here is data and pure conversions, except SquareName, which asks
// the game board whether a square is a border square.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rules {

// Signed piece codes: positive for White, negative for Black.
constexpr int32_t Empty = 0;
constexpr int32_t Pawn = 1;
constexpr int32_t Rook = 2;
constexpr int32_t Bishop = 3;
constexpr int32_t Knight = 4;
constexpr int32_t Queen = 5;
constexpr int32_t King = 6;
constexpr int32_t Border = 100;

constexpr int32_t White = 1;
constexpr int32_t Black = -1;

// 10x12 board: square = 10 * (rank + 1) + file, a1 = 21, h1 = 28, a8 = 91, h8 = 98.
// The two outer rows at top and bottom and the columns 0 and 9 hold Border.
using TSchachbrett = std::array<int32_t, 120>;

constexpr int32_t FirstSquare = 21;
constexpr int32_t LastSquare = 98;

// A square of the 3D board: column X 0..7 (a..h), row Y 0..7 with row 0 = rank 8.
// (-1, -1) stands for no square.
struct TPos {
    int32_t X = -1;
    int32_t Y = -1;
    bool operator==(const TPos&) const = default;
};

// The move-and-state record that the rules, the notation, the 2D board and the engine
// host exchange. Its bytes are copied as they stand, so the layout is fixed.
#pragma pack(push, 1)
struct TZug {
    uint8_t Castling = 0; // 2 White O-O, 4 White O-O-O, 8 Black O-O, 16 Black O-O-O
    int8_t EnPassant = 0; // en-passant target after a double step, 0 none
    int8_t Side = 0;      // side to move after the move (or the side that moves, for IsLegalMove)
    uint8_t From = 0;     // 10x12 squares
    uint8_t To = 0;
    uint8_t EnPassantVictim = 0; // square of a pawn taken en passant, 0 none
    uint8_t CastlingKind = 0;    // 0 none, 1 O-O, 2 O-O-O, 3 O-O chess960, 4 O-O-O chess960
    int8_t Promotion = 0;        // signed piece code of the side that moved, 0 none
    int8_t Captured = 0;         // signed piece code of the taken piece, 0 none
    uint8_t Marks = 0;           // ZugMark* bits
    uint8_t Glyph = 0;           // annotation glyph, 0 none
    uint8_t Reserved[2] = {0, 0};
    bool operator==(const TZug&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TZug) == 13);

constexpr uint8_t CastleWhiteShort = 2;
constexpr uint8_t CastleWhiteLong = 4;
constexpr uint8_t CastleBlackShort = 8;
constexpr uint8_t CastleBlackLong = 16;
constexpr uint8_t CastleAll = 30;

constexpr uint8_t ZugMarkFile = 0x10;
constexpr uint8_t ZugMarkRank = 0x20;
constexpr uint8_t ZugMarkCheck = 0x40;
constexpr uint8_t ZugMarkMate = 0x80;

// One entry of the own search's move stack; also carries book moves and the computer's
// chosen move. Natural alignment gives the record its 20 bytes.
struct TSearchMove {
    int16_t From = 0;
    int16_t To = 0;
    int16_t Captured = 0;       // type 1..5 of the taken piece, 0 none
    int16_t Promotion = 0;      // type 2..5, 0 none
    uint8_t Castling = 0;       // 0 none, 1 O-O, 2 O-O-O
    int16_t EnPassant = 0;      // skipped square of a double step, or square of a pawn taken en passant
    int32_t Score = 0;          // ordering score
    int16_t CapturedFigur = -1; // index + 1 of the 3D piece taken, 0 none found, -1 taken back
    bool operator==(const TSearchMove&) const = default;
};
static_assert(sizeof(TSearchMove) == 20);

// The move record that the rules hand to the 3D board and to the network sender.
#pragma pack(push, 1)
struct TBoardMove {
    int16_t From = 0;
    int16_t To = 0;
    int16_t Promotion = 0;     // signed piece code, 0 none
    int16_t Captured = 0;      // captured piece code, 0 none
    int32_t CaptureSquare = 0; // square of a pawn taken en passant, 0 none
    uint8_t AnimMode = 0;      // 0 walk, 1 lift, 2 knight jump, 3 high jump, 4 by piece
    uint8_t Reserved[3] = {0, 0, 0};
    bool operator==(const TBoardMove&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TBoardMove) == 16);

// The 16 direction steps: 0..3 diagonals, 4..7 straight lines, 8..15 knight jumps.
constexpr std::array<int32_t, 16> Directions = {-9, -11, 9,  11, -1,  10,  1,   -10,
                                                19, 21,  12, -8, -19, -21, -12, 8};

// For each piece type the range of Directions it uses and whether it slides.
struct TPieceMove {
    int32_t First;
    int32_t Last;
    bool Slides;
};
constexpr std::array<TPieceMove, 7> PieceMoves = {{
    {0, 0, false},   // none
    {-1, -1, false}, // pawn: own rules
    {4, 7, true},    // rook
    {0, 3, true},    // bishop
    {8, 15, false},  // knight
    {0, 7, true},    // queen
    {0, 7, false},   // king
}};

// The king and rook home squares of each castling right.
struct TCastlingHomes {
    uint8_t Right;
    int32_t Side;
    int32_t King;
    int32_t Rook;
};
constexpr std::array<TCastlingHomes, 4> CastlingHomes = {{
    {CastleWhiteShort, White, 25, 28},
    {CastleWhiteLong, White, 25, 21},
    {CastleBlackShort, Black, 95, 98},
    {CastleBlackLong, Black, 95, 91},
}};

// FEN letters indexed by piece code + 6.
constexpr const char* FenLetters = "kqnbrp PRBNQK";
// The game's move-text letters (German initials) indexed by piece type 0..6.
constexpr const char* MoveTextLetters = ".BTLSDK";

// The start position and the empty board (all 64 squares empty, border 100).
TSchachbrett StartPosition();
TSchachbrett EmptyBoard();

// What one colour has on a board: its men, by kind (Count[Pawn] .. Count[King]), and its
// bishops by the colour of their squares.
struct TMaterial {
    std::array<int32_t, 7> Count{};
    std::array<int32_t, 2> BishopsOnColour{};
    int32_t Men = 0;
};
// Side's material on Board (White or Black).
TMaterial MaterialOf(const TSchachbrett& Board, int32_t Side);

// True for the 64 playing squares of the 10x12 layout.
constexpr bool IsOnBoard(int32_t square) {
    return square >= FirstSquare && square <= LastSquare && square % 10 != 0 && square % 10 != 9;
}

// 0..63 index (a1 = 0) of a board square 21..98, and back.
uint8_t SquareTo64(uint8_t square);
uint8_t SquareTo120(uint8_t index);

// "a1".."h8"; "--" below 21, above 98, or where the game board holds a border square.
std::string SquareName(int32_t square);

// The 10x12 square of an upper-case name "A1".."H8"; 0 for anything else.
int32_t SquareIndex(const std::string& text);

// The 3D board position of a 10x12 square, and back.
TPos SquareToPos(int32_t square);
int32_t PosToSquare(const TPos& pos);

// Castling rights left after Piece (signed code) moved From -> To: a king gives up both of
// its side's rights, a rook leaving its corner and any move onto a corner that corner's.
uint8_t RightsAfterMove(uint8_t Rights, int32_t Piece, int32_t From, int32_t To);

// Convert From and To in place between 10x12 and the book's 12x12 numbering
// (a1 = 26, h8 = 117). Values outside the source numbering's ranges stay as they are.
void MoveToBookSquares(TSearchMove& move);
void MoveFromBookSquares(TSearchMove& move);

} // namespace rules
