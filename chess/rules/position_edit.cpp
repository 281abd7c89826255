/*
 * Replaces or edits the game position outside of normal moves, working on the global board, move
 * counts and per-ply search arrays. Each change of the board is followed by RecountBoard, which
 * rebuilds king squares and material from scratch instead of adjusting them. Castling rights are
 * expressed through the move counts of the home squares, 0 standing for unmoved.
 */
#include "position_edit.h"

#include <cstdlib>

#include "evaluate.h"
#include "game_state.h"
#include "move_stack.h"
#include "position_check.h"
#include "turn_state.h"

namespace rules {

namespace {

bool IsPieceCode(int32_t Piece) {
    return Piece != Empty && std::abs(Piece) <= King;
}

void SetCastlingHomeCounts(int32_t Count, std::span<int32_t> Counts) {
    for (const TCastlingHomes& homes : CastlingHomes) {
        Counts[static_cast<size_t>(homes.King)] = Count;
        Counts[static_cast<size_t>(homes.Rook)] = Count;
    }
}

} // namespace

void ClearSearchState() {
    Zugstapel.fill({});
    StackTop = 0;
    StackStart.fill(0);
    SearchPly = 0;
    EnPassantSquare.fill(0);
    MaterialBalance.fill(0);
    PieceMaterial.fill(0);
    PlyTargetSquare.fill(0);
    Mobility.fill(0);
}

void RecountBoard() {
    WhiteKingSquare = -1;
    BlackKingSquare = -1;
    MaterialBalance[0] = 0;
    PieceMaterial[0] = 0;
    for (int32_t square = FirstSquare; square <= LastSquare; ++square) {
        const int32_t piece = GameBoard[static_cast<size_t>(square)];
        if (piece == Empty || piece == Border)
            continue;
        if (piece == King)
            WhiteKingSquare = square;
        else if (piece == -King)
            BlackKingSquare = square;
        const int32_t kind = std::abs(piece);
        const int32_t value = PieceValues[static_cast<size_t>(kind)];
        MaterialBalance[0] += piece > 0 ? value : -value;
        if (kind != Pawn)
            PieceMaterial[0] += value;
    }
    // The sum above is White minus Black, while the search wants it from the side to move: a lead
    // of 500 for White is stored as -500 when Black is to move.
    if (SideToMove == Black)
        MaterialBalance[0] = -MaterialBalance[0];
}

void EnterPosition(const TSchachbrett& Board, int32_t EnPassant) {
    GameBoard = Board;
    // Clearing comes first: it zeroes the en-passant and material entries of ply 0, which the next
    // two lines then fill.
    ClearSearchState();
    EnPassantSquare[0] = EnPassant;
    RecountBoard();
}

uint8_t CastlingRightsOnBoard() {
    return RightsOnBoard(GameBoard, CastleAll);
}

void ApplyCastlingRights(uint8_t Rights, std::span<int32_t> Counts) {
    // Both rights of a side share the king square, so the squares are set to moved before a right
    // clears its own. With White's king-side right alone, the king and h-rook squares end at 0 and
    // the a-rook square at 1.
    SetCastlingHomeCounts(1, Counts);
    for (const TCastlingHomes& homes : CastlingHomes) {
        if ((Rights & homes.Right) == 0)
            continue;
        Counts[static_cast<size_t>(homes.King)] = 0;
        Counts[static_cast<size_t>(homes.Rook)] = 0;
    }
}

void ApplyCastlingRights(uint8_t Rights) {
    ApplyCastlingRights(Rights, SquareMoveCount);
}

void BeginSetup() {
    for (int32_t square = FirstSquare; square <= LastSquare; ++square)
        if (GameBoard[static_cast<size_t>(square)] != Border)
            GameBoard[static_cast<size_t>(square)] = Empty;
    SetCastlingHomeCounts(0, SquareMoveCount);
    ClearSearchState();
    RecountBoard();
}

bool PlaceSetupPiece(int32_t Piece, int32_t Square) {
    if (!IsOnBoard(Square) || !IsPieceCode(Piece))
        return false;
    GameBoard[static_cast<size_t>(Square)] = Piece;
    RecountBoard();
    return true;
}

bool RemoveSetupPiece(int32_t Square) {
    if (!IsOnBoard(Square))
        return false;
    GameBoard[static_cast<size_t>(Square)] = Empty;
    RecountBoard();
    return true;
}

void PlaceSetupBoard(const TSchachbrett& Board) {
    GameBoard = Board;
    RecountBoard();
}

void SetSetupSideToMove(int16_t Side) {
    EnPassantSquare[0] = 0;
    HandTurnTo(Side);
}

} // namespace rules
