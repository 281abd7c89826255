/*
 * Builds boards, counts material, converts between the square numberings and updates castling
 * rights. The conversions are plain arithmetic on rank and file digits, and several rely on the
 * caller to pass a playing square. SquareName alone reads shared state, the GameBoard.
 */
#include "board.h"

#include <cassert>
#include <cstdlib>

#include "game_state.h"

namespace rules {

TSchachbrett EmptyBoard() {
    TSchachbrett board;
    for (int32_t square = 0; square < 120; ++square)
        board[square] = IsOnBoard(square) ? Empty : Border;
    return board;
}

TMaterial MaterialOf(const TSchachbrett& Board, int32_t Side) {
    TMaterial material;
    for (int32_t square = FirstSquare; square <= LastSquare; ++square) {
        const int32_t piece = Board[static_cast<size_t>(square)];
        // Border is a positive code and columns 0 and 9 lie inside the scanned range, so without
        // its own test it would pass as a White man and index Count far out of range.
        if (piece == Border || piece * Side <= 0)
            continue;
        ++material.Men;
        ++material.Count[static_cast<size_t>(std::abs(piece))];
        // File plus rank digit gives the colour: a1 = 21 gives 1 + 2 = 3, so index 1 is the dark
        // squares.
        if (std::abs(piece) == Bishop)
            ++material.BishopsOnColour[static_cast<size_t>((square % 10 + square / 10) % 2)];
    }
    return material;
}

TSchachbrett StartPosition() {
    static constexpr std::array<int32_t, 8> backRank = {Rook, Knight, Bishop, Queen,
                                                        King, Bishop, Knight, Rook};
    TSchachbrett board = EmptyBoard();
    for (int32_t file = 0; file < 8; ++file) {
        board[21 + file] = backRank[file];
        board[31 + file] = Pawn;
        board[81 + file] = -Pawn;
        board[91 + file] = -backRank[file];
    }
    return board;
}

uint8_t SquareTo64(uint8_t square) {
    assert(IsOnBoard(square));
    // a1 = 21 gives 1 + 16 - 17 = 0, and h8 = 98 gives 8 + 72 - 17 = 63.
    return static_cast<uint8_t>(square % 10 + (square / 10) * 8 - 17);
}

uint8_t SquareTo120(uint8_t index) {
    assert(index < 64);
    return static_cast<uint8_t>((index / 8) * 10 + index % 8 + 21);
}

std::string SquareName(int32_t square) {
    // The range is tested first, so GameBoard is read only within 21..98.
    if (square < FirstSquare || square > LastSquare || GameBoard[square] == Border)
        return "--";
    return {static_cast<char>(square % 10 + 'a' - 1), static_cast<char>(square / 10 + '0' - 1)};
}

int32_t SquareIndex(const std::string& text) {
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'H' || text[1] < '1' || text[1] > '8')
        return 0;
    // "A1" gives 65 + 490 - 534 = 21. Characters after the second are ignored.
    return text[0] + text[1] * 10 - 534;
}

TPos SquareToPos(int32_t square) {
    assert(IsOnBoard(square));
    return {square % 10 - 1, 9 - square / 10};
}

int32_t PosToSquare(const TPos& pos) {
    return (9 - pos.Y) * 10 + pos.X + 1;
}

namespace {

uint8_t CornerRight(int32_t square) {
    switch (square) {
    case 21:
        return CastleWhiteLong;
    case 28:
        return CastleWhiteShort;
    case 91:
        return CastleBlackLong;
    case 98:
        return CastleBlackShort;
    default:
        return 0;
    }
}

} // namespace

// The rights of the destination corner go whatever piece arrives, so capturing an unmoved rook
// ends that castling too.
uint8_t RightsAfterMove(uint8_t rights, int32_t piece, int32_t from, int32_t to) {
    if (piece == King)
        rights &= ~(CastleWhiteShort | CastleWhiteLong);
    else if (piece == -King)
        rights &= ~(CastleBlackShort | CastleBlackLong);
    else if ((piece == Rook && from / 10 == 2) || (piece == -Rook && from / 10 == 9))
        rights &= ~CornerRight(from);
    return rights & ~CornerRight(to);
}

namespace {

// Book numbering adds a two-square border: rank r (1..8) shifts by 2r + 3.
int32_t ToBookSquare(int32_t square) {
    // a1 = 21 becomes 21 + 2 + 3 = 26, and h8 = 98 becomes 98 + 16 + 3 = 117.
    return IsOnBoard(square) ? square + 2 * (square / 10 - 1) + 3 : square;
}

int32_t FromBookSquare(int32_t bookSquare) {
    for (int32_t rank = 1; rank <= 8; ++rank) {
        const int32_t first = 12 * (rank + 1) + 2; // 26, 38, .., 110
        // Border squares between the ranks, such as 34 to 37, match no rank and are returned
        // unchanged.
        if (bookSquare >= first && bookSquare <= first + 7)
            return bookSquare - (2 * rank + 3);
    }
    return bookSquare;
}

} // namespace

void MoveToBookSquares(TSearchMove& move) {
    move.From = static_cast<int16_t>(ToBookSquare(move.From));
    move.To = static_cast<int16_t>(ToBookSquare(move.To));
}

void MoveFromBookSquares(TSearchMove& move) {
    move.From = static_cast<int16_t>(FromBookSquare(move.From));
    move.To = static_cast<int16_t>(FromBookSquare(move.To));
}

} // namespace rules
