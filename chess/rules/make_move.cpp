/*
 * Plays a Zugstapel entry on the game board and takes it back, while arrays indexed by SearchPly
 * hold the material and en-passant state of each depth. MakeMove derives the new slot from the one
 * before it; UnmakeMove lowers the index and rebuilds the squares from the entry. Entries must
 * therefore be taken back in reverse order and unchanged in between. Both need SideToMove to be
 * the mover while they set pieces: MakeMove flips it last, UnmakeMove before it touches the board.
 */
#include "make_move.h"

#include <cstdlib>

#include "evaluate.h"
#include "game_state.h"
#include "move_stack.h"
#include "neighbours.h"

namespace rules {

int32_t LastMadeEntry = 0;

namespace {

// The rook's squares of a castling move of kind 1 (O-O) or 2 (O-O-O) to the king square to.
struct TRookShift {
    int32_t From;
    int32_t To;
};
// With the king on 27, kind 1 moves the rook from 28 to 26; with the king on 23, kind 2 moves it
// from 21 to 24.
TRookShift CastlingRook(uint8_t kind, int32_t to) {
    return kind == 1 ? TRookShift{to + 1, to - 1} : TRookShift{to - 2, to + 1};
}

int16_t FigurAt(int32_t square) {
    return static_cast<int16_t>(Neighbours().GameView->FindFigurAt(SquareToPos(square)) + 1);
}

void TakeEnPassantVictim(TSearchMove& m, bool visual) {
    GameBoard[m.EnPassant] = Empty;
    MaterialBalance[SearchPly] -= PieceValues[Pawn];
    if (!visual)
        return;
    m.CapturedFigur = FigurAt(m.EnPassant);
    if (Neighbours().Shell->Is3DView() && m.CapturedFigur > 0) {
        Neighbours().GameView->PlayDeathEffect(m.CapturedFigur - 1);
        Neighbours().GameView->CaptureFigur(static_cast<int16_t>(m.CapturedFigur - 1));
    }
}

} // namespace

bool MakeMove(int32_t Row, bool Visual) {
    TSearchMove& m = Zugstapel[Row];
    if (!IsOnBoard(m.From) || !IsOnBoard(m.To) || SearchPly >= PlyCount - 1) {
        Neighbours().Shell->ShowMessage("Out of bounds!");
        return false;
    }
    ++HalfMoveCount;
    LastMadeEntry = Row;
    const int32_t ply = ++SearchPly;
    PlyTargetSquare[ply] = m.To;
    EnPassantSquare[ply] = 0;
    // The balance is seen from the side to move, so it changes sign at each ply and a gain of the
    // mover is subtracted: 100 before and a capture worth 300 give -100 - 300 = -400.
    MaterialBalance[ply] = -MaterialBalance[ply - 1];
    PieceMaterial[ply] = PieceMaterial[ply - 1];
    ++SquareMoveCount[m.From];
    ++SquareMoveCount[m.To];

    if (m.EnPassant != 0) {
        // EnPassant has two meanings, told apart by the board: an empty square is the one a double
        // step passed, 45 for 35 to 55; an occupied one holds the pawn being taken, 66 for 65 to
        // 76.
        if (GameBoard[m.EnPassant] == Empty)
            EnPassantSquare[ply] = m.EnPassant;
        else
            TakeEnPassantVictim(m, Visual);
    } else if (m.Captured != 0) {
        if (Visual)
            m.CapturedFigur = FigurAt(m.To);
        const int32_t value = PieceValues[m.Captured];
        MaterialBalance[ply] -= value;
        if (value != PieceValues[Pawn])
            PieceMaterial[ply] -= value;
    }

    GameBoard[m.To] = GameBoard[m.From];
    GameBoard[m.From] = Empty;

    if (m.Promotion != 0) {
        GameBoard[m.To] = m.Promotion * SideToMove;
        if (Visual) {
            IGameView& view = *Neighbours().GameView;
            view.SetFigurTypeAt(SquareToPos(m.To), view.BoardCodeToFigurType(GameBoard[m.To]));
            view.PlayPromotionSound();
        }
        // The balance changes by the difference to the pawn; PieceMaterial leaves pawns out and so
        // gets the new piece's full value.
        MaterialBalance[ply] -= PieceValues[m.Promotion] - PieceValues[Pawn];
        PieceMaterial[ply] += PieceValues[m.Promotion];
    } else if (m.Castling != 0) {
        const TRookShift rook = CastlingRook(m.Castling, m.To);
        GameBoard[rook.From] = Empty;
        GameBoard[rook.To] = Rook * SideToMove;
        HasCastled[SideIndex(SideToMove)] = true;
    }

    if (GameBoard[m.To] == King)
        WhiteKingSquare = m.To;
    else if (GameBoard[m.To] == -King)
        BlackKingSquare = m.To;

    if (Visual && !Neighbours().Shell->Is3DView())
        Neighbours().Shell->SyncBoardViews(true, true);
    SideToMove = static_cast<int16_t>(-SideToMove);
    return true;
}

void UnmakeMove(int32_t Row) {
    TSearchMove& m = Zugstapel[Row];
    --HalfMoveCount;
    SideToMove = static_cast<int16_t>(-SideToMove);
    --SearchPly;
    GameBoard[m.From] = GameBoard[m.To];
    GameBoard[m.To] = Empty;
    // An en-passant victim returns to its own square, not to To. A double step also has EnPassant
    // set but Captured 0, so it puts nothing back.
    if (m.EnPassant != 0 && m.Captured == Pawn)
        GameBoard[m.EnPassant] = -Pawn * SideToMove;
    else if (m.Captured != 0)
        GameBoard[m.To] = -m.Captured * SideToMove;
    --SquareMoveCount[m.From];
    --SquareMoveCount[m.To];
    if (m.Castling != 0) {
        const TRookShift rook = CastlingRook(m.Castling, m.To);
        GameBoard[rook.To] = Empty;
        GameBoard[rook.From] = Rook * SideToMove;
        HasCastled[SideIndex(SideToMove)] = false;
    }
    if (m.Promotion != 0)
        GameBoard[m.From] = Pawn * SideToMove;
    if (GameBoard[m.From] == King)
        WhiteKingSquare = m.From;
    else if (GameBoard[m.From] == -King)
        BlackKingSquare = m.From;
    m.CapturedFigur = -1;
}

void ResetPly() {
    ResetStackOverflowReport();
    if (SearchPly == 0)
        return;
    // Slot 1 alone is carried over, which fits a position one made move deep.
    EnPassantSquare[0] = EnPassantSquare[1];
    MaterialBalance[0] = MaterialBalance[1];
    PieceMaterial[0] = PieceMaterial[1];
    SearchPly = 0;
}

} // namespace rules
