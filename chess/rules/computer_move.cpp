/*
 * Carries a chosen move from entry 0 of Zugstapel onto the game and its boards. PlayBookMove and
 * ApplyEngineMove check a move, write it into entry 0 and call ApplyComputerMove, which animates a
 * castling rook, makes the move and animates it. SuggestMode then splits the path: a played move
 * stays and may end the turn, while a suggestion is shown, unmade and leaves no record. MakeMove
 * turns SideToMove over, so the signed promotion code has to be worked out before it and the check
 * test after it reads the opponent's king.
 */
#include "computer_move.h"

#include <cstdlib>

#include "game_announce.h"
#include "game_state.h"
#include "legality.h"
#include "make_move.h"
#include "move_entry.h"
#include "move_stack.h"
#include "neighbours.h"
#include "search.h"
#include "uci_text.h"

namespace rules {

namespace {

constexpr size_t BookTextLimit = 34;

// The signed promotion code of entry 0 for the boards, 0 for none.
int16_t BoardPromotion(const TSearchMove& m) {
    // Entries hold the piece type without a sign and the boards want the colour in it: a queen, 5,
    // becomes -5 when Black moves. Codes outside 2 to 5 on either side count as no promotion.
    const int32_t code = m.Promotion * SideToMove;
    return static_cast<int16_t>((code >= 2 && code <= 5) || (code >= -5 && code <= -2) ? code : 0);
}

// The rook's part of a castling move, animated before the king's; false for other moves.
bool AnimateCastlingRook(const TSearchMove& m) {
    if (m.Castling != 1 && m.Castling != 2)
        return false;
    TBoardMove rook;
    // The rook's squares follow from the king's target. With Castling 1 and the king going to 27
    // the rook goes from 28 to 26; with Castling 2 and the king on 23 it goes from 21 to 24.
    rook.From = static_cast<int16_t>(m.Castling == 1 ? m.To + 1 : m.To - 2);
    rook.To = static_cast<int16_t>(m.Castling == 1 ? m.To - 1 : m.To + 1);
    rook.AnimMode = 4;
    Neighbours().GameView->AnimateMove3D(rook, false);
    return true;
}

uint8_t AnimModeFor(bool rookMoved) {
    const TNeighbours& n = Neighbours();
    const bool jump = rookMoved && n.Shell->JumpAnimation() &&
                      (n.GameView->IsMeshPieceSet(static_cast<uint8_t>(n.GameView->ChosenLook().WhiteSet)) ||
                       !n.Shell->AnimMD2ButtonDown());
    return jump ? 3 : 4;
}

// A suggestion: shown for two seconds, then taken back on the boards and the game.
void TakeBackSuggestion(const TBoardMove& mv) {
    const TNeighbours& n = Neighbours();
    const bool view2D = !n.Shell->Is3DView();
    if (view2D)
        n.GameView->ShowMove2D(mv, true);
    n.GameView->WaitRendering(2000);
    n.GameView->UndoMove3D(0, view2D);
    // Entry 0 must still hold the suggested move here, as it is the row that is unmade.
    UnmakeMove(0);
    if (view2D)
        n.Shell->SyncBoardViews(true, false);
}

void ShowPlayedMove(const TBoardMove& mv, bool rookMoved) {
    const TNeighbours& n = Neighbours();
    n.GameView->ShowMove2D(mv, rookMoved || !n.Shell->Is3DView());
    // The move is already made, so SideToMove is the side that has to answer, and its king is the
    // one the move may have put in check.
    const int32_t king = SideToMove == White ? WhiteKingSquare : BlackKingSquare;
    if (IsSquareAttacked(king, -SideToMove))
        ShowCheck(SideToMove);
    else
        n.GameView->PlayMoveSound();
}

// Entry 0 from a book move that the rules accepted, with the castling and en-passant data
// a generated move would carry.
TSearchMove BookEntry(const TSearchMove& book) {
    TSearchMove m;
    m.From = book.From;
    m.To = book.To;
    m.Promotion = book.Promotion;
    // Read before the move is made, while the target square still shows what stands there.
    const int32_t target = GameBoard[m.To];
    m.Captured = static_cast<int16_t>(target < 0 ? -target : target);
    const int32_t piece = GameBoard[m.From];
    if (piece == King || piece == -King) {
        if ((m.From == 25 && m.To == 27) || (m.From == 95 && m.To == 97))
            m.Castling = 1;
        if ((m.From == 25 && m.To == 23) || (m.From == 95 && m.To == 93))
            m.Castling = 2;
    }
    if (piece == Pawn || piece == -Pawn) {
        const int32_t step = m.To - m.From;
        // EnPassant holds the square passed over after a double step: 35 to 55 gives 45. For an
        // en-passant capture it holds the square of the pawn taken instead: White going to 76
        // takes on 66.
        if (step == 20 || step == -20)
            m.EnPassant = static_cast<int16_t>(m.From + step / 2);
        else if (step % 10 != 0 && m.To == EnPassantSquare[0] && target == Empty) {
            m.Captured = Pawn;
            m.EnPassant = static_cast<int16_t>(piece == Pawn ? m.To - 10 : m.To + 10);
        }
    }
    return m;
}

// The generated entry for From -> To with the promotion type (0 none) that does not leave
// the own king attacked; -1 when there is none.
int32_t FindLegalEntry(int32_t from, int32_t to, int32_t promotion) {
    ResetPly();
    GenerateMoves(1);
    for (int32_t row = StackStart[0]; row < StackStart[1]; ++row) {
        const TSearchMove& m = Zugstapel[row];
        // MakeMove comes last in the condition, so a row is made only when its squares and
        // promotion match, and a refused row is skipped without an UnmakeMove.
        if (m.From != from || m.To != to || m.Promotion != promotion || !MakeMove(row, false))
            continue;
        // SideToMove has changed over, so the king of the side that just moved is the one of the
        // other colour.
        const int32_t king = SideToMove == White ? BlackKingSquare : WhiteKingSquare;
        const bool legal = !IsSquareAttacked(king, SideToMove);
        // Unmade before the result is used, so the position is back as it was whether the row is
        // returned or the search goes on.
        UnmakeMove(row);
        if (legal)
            return row;
    }
    return -1;
}

} // namespace

void ApplyComputerMove() {
    const TNeighbours& n = Neighbours();
    if (n.Shell->IsClosing())
        return;
    if (GameOver) {
        AnnounceGameEnd();
        return;
    }
    const TSearchMove entry = Zugstapel[0];
    // 0 is no board square, so From 0 marks an empty entry.
    if (entry.From == 0) {
        n.GameView->SetThinkingState(false, "", 0, -1);
        return;
    }
    n.GameView->SetThinkingState(true, "", 0, -1);
    const bool rookMoved = AnimateCastlingRook(entry);
    const int16_t promotion = BoardPromotion(entry);
    if (!MakeMove(0, true)) {
        n.GameView->SetThinkingState(false, "", 0, -1);
        return;
    }
    if (!SuggestMode)
        RecordLastMove();

    TBoardMove mv;
    mv.From = entry.From;
    mv.To = entry.To;
    mv.Promotion = promotion;
    mv.Captured = entry.Captured;
    mv.CaptureSquare = entry.EnPassant;
    mv.AnimMode = AnimModeFor(rookMoved);
    n.GameView->AnimateMove3D(mv, true);

    if (SuggestMode) {
        TakeBackSuggestion(mv);
        // MakeMove and the board updates ran on a position that is gone again, so the check flag
        // goes back to its saved value.
        InCheck = SavedInCheck;
    } else {
        ShowPlayedMove(mv, rookMoved);
        GameStarted = true;
        LastBoardMove = mv;
        if (n.Shell->Is3DView())
            n.Shell->SyncBoardViews(true, false);
    }
    n.GameView->SetThinkingState(false, "", 0, -1);
    n.GameView->ShowMoveInfo("", 0, 0, false, -1);
    if (!GameOver && !SuggestMode)
        n.GameView->EndTurn();
}

bool PlayBookMove(bool Suggest) {
    const TNeighbours& n = Neighbours();
    if (!n.Shell->BookOption() || OwnSearchOnly)
        return false;
    TSearchMove move;
    n.Book->BookChooseMove(!Suggest, move);
    if (move.From == 0)
        return false;
    MoveFromBookSquares(move);
    if (!EnterMove(move.From, move.To, true)) {
        if (n.Shell->DebugSwitch())
            n.Shell->ShowWarning("Illegal move in Oplib");
        n.Book->BookClose();
        return false;
    }
    ShowThinkingText(("Opening Book: " + n.Book->BookRecordName()).substr(0, BookTextLimit), BookGlyph);
    Zugstapel[0] = BookEntry(move);
    ApplyComputerMove();
    return true;
}

bool ApplyEngineMove(const std::string& MoveText) {
    if (MoveText.size() < 4 || MoveText.size() > 5)
        return false;
    const int32_t fromIndex = SquareNameToIndex(std::string_view(MoveText).substr(0, 2));
    const int32_t toIndex = SquareNameToIndex(std::string_view(MoveText).substr(2, 2));
    // The sign of the letter's code is dropped, as generated entries carry the bare type; 0 asks
    // for a move without promotion.
    const int32_t promotion = MoveText.size() == 5 ? std::abs(PieceLetterToCode(MoveText[4])) : 0;
    if (fromIndex < 0 || toIndex < 0 || (MoveText.size() == 5 && (promotion < Rook || promotion > Queen)))
        return false;
    const int32_t from = SquareTo120(static_cast<uint8_t>(fromIndex));
    const int32_t to = SquareTo120(static_cast<uint8_t>(toIndex));
    const int32_t row = FindLegalEntry(from, to, promotion);
    if (row < 0)
        return false;
    Zugstapel[0] = Zugstapel[row];
    ApplyComputerMove();
    return true;
}

} // namespace rules
