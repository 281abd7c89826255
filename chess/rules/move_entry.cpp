/*
 * Turns a move given as two squares or as text into a move of the game. EnterMove builds the text
 * and hands it to PlayMoveText, which matches it to a generated entry, makes that entry and takes
 * it back if the mover's king is attacked or only a test was wanted. After a real move EnterMove
 * brings the castling rook along in 3D and calls RecordLastMove, which reads LastMadeEntry and the
 * board after the move to write the notation. LastMadeEntry is therefore restored when
 * PlayMoveText takes a move back.
 */
#include "move_entry.h"

#include <cctype>
#include <cstdlib>

#include "game_announce.h"
#include "game_state.h"
#include "legality.h"
#include "make_move.h"
#include "move_stack.h"
#include "neighbours.h"

namespace rules {

namespace {

constexpr bool IsArrayIndex(int32_t square) {
    return square >= 0 && square < 120;
}

// The promotion piece of a pawn move From -> To, 0 when it is no promotion.
int32_t PromotionFor(int32_t from, int32_t to, bool testOnly, int32_t promotion) {
    const int32_t piece = GameBoard[from];
    int32_t side = 0;
    if (piece == Pawn && to > 90)
        side = White;
    else if (piece == -Pawn && to < 31)
        side = Black;
    if (side == 0)
        return 0;
    // A test does not ask for a piece: it takes a queen. Otherwise -1 asks through WandleUm, and
    // another value is used as given.
    if (testOnly)
        return Queen * side;
    if (promotion != -1)
        return promotion;
    return Neighbours().Promotion->WandleUm(side);
}

// The move-text suffix of a promotion piece; nothing for a value that names no piece.
std::string PromotionSuffix(int32_t promotion) {
    const int32_t type = std::abs(promotion);
    if (promotion == 0)
        return " ";
    if (type >= Rook && type <= Queen)
        return {MoveTextLetters[type]};
    Neighbours().Shell->ShowMessage("Falsche Umwandlungsfigur");
    return "";
}

// The king and rook of a castling move come along in 3D: the rook's move, animated.
void AnimateRookOfKingMove(int32_t from, int32_t to) {
    struct TCastling {
        int32_t KingFrom, KingTo, King, RookFrom, RookTo;
    };
    static constexpr TCastling castlings[] = {
        {25, 27, King, 28, 26}, {25, 23, King, 21, 24}, {95, 97, -King, 98, 96}, {95, 93, -King, 91, 94}};
    TNeighbours& n = Neighbours();
    for (const TCastling& c : castlings) {
        // Runs after the move, so the king is looked for on its target; another piece that goes 25
        // to 27 brings no rook along.
        if (from != c.KingFrom || to != c.KingTo || GameBoard[to] != c.King)
            continue;
        TBoardMove rook;
        rook.From = static_cast<int16_t>(c.RookFrom);
        rook.To = static_cast<int16_t>(c.RookTo);
        const bool jumpingSet =
            n.GameView->IsMeshPieceSet(static_cast<uint8_t>(n.GameView->ChosenLook().WhiteSet)) ||
            !n.Shell->AnimMD2ButtonDown();
        rook.AnimMode = jumpingSet && n.Shell->JumpAnimation() ? 3 : 0;
        n.GameView->AnimateMove3D(rook, true);
    }
}

// Index of the generated entry for From -> To; a promotion picks by the letter after the
// squares (entries stand queen, knight, bishop, rook). -1 when none matches.
int32_t FindGeneratedEntry(int32_t from, int32_t to, char promotionLetter) {
    for (int32_t i = StackStart[SearchPly]; i < StackStart[SearchPly + 1]; ++i) {
        const TSearchMove& m = Zugstapel[i];
        if (m.From != from || m.To != to)
            continue;
        // The first match is the queen entry, and the others lie at fixed distances behind it: if
        // it is row 12, L gives 14. S, L and T stand for knight, bishop and rook; another letter,
        // or none, takes the queen.
        if (m.Promotion != 0) {
            switch (promotionLetter) {
            case 'S':
                return i + 1;
            case 'L':
                return i + 2;
            case 'T':
                return i + 3;
            default:
                return i;
            }
        }
        return i;
    }
    return -1;
}

uint8_t CastlingRightsAfter(const TSearchMove& m) {
    INotationLink& notation = *Neighbours().Notation;
    TZug current;
    // The rights before this move come from the last recorded one, or from the start state when
    // there is none, so this must run before AddMove.
    const uint8_t rights =
        notation.GetCurrentMove(current) ? current.Castling : notation.StartState().Castling;
    // The move is made: the piece that moved stands on To.
    return RightsAfterMove(rights, GameBoard[m.To], m.From, m.To);
}

} // namespace

void SetBoardSquare(int32_t Value, int32_t Square) {
    if (IsArrayIndex(Square))
        GameBoard[Square] = Value;
}

bool EnterMove(int32_t From, int32_t To, bool TestOnly, int32_t Promotion) {
    if (!IsArrayIndex(From) || !IsArrayIndex(To))
        return false;
    if (GameOver) {
        SayGameIsOver();
        return false;
    }
    LastBoardMove = TBoardMove{};
    LastBoardMove.From = static_cast<int16_t>(From);
    LastBoardMove.To = static_cast<int16_t>(To);
    // Read before the move is played; afterwards the moved piece itself stands there.
    const bool toWasEmpty = GameBoard[To] == Empty;
    const int32_t promotion = PromotionFor(From, To, TestOnly, Promotion);
    LastBoardMove.Promotion = static_cast<int16_t>(promotion);

    const std::string text = SquareName(From) + SquareName(To) + PromotionSuffix(promotion);
    if (!PlayMoveText(text, TestOnly))
        return false;
    if (TestOnly)
        return true;
    AnimateRookOfKingMove(From, To);
    const int32_t pawn = GameBoard[To];
    // A pawn that changed file onto an empty square took en passant: 65 to 76 differs by 11, so 66
    // is emptied; 35 to 55 differs by 20 and is a plain push.
    if ((pawn == Pawn || pawn == -Pawn) && toWasEmpty && (To - From) % 10 != 0)
        SetBoardSquare(Empty, pawn == Pawn ? To - 10 : To + 10);
    RecordLastMove();
    return true;
}

bool PlayMoveText(const std::string& Text, bool TestOnly) {
    std::string text = Text;
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (text.size() < 4)
        return false;
    const int32_t from = SquareIndex(text.substr(0, 2));
    const int32_t to = SquareIndex(text.substr(2, 2));
    GenerateMoves(1);
    const int32_t row = FindGeneratedEntry(from, to, text.size() > 4 ? text[4] : ' ');
    if (row < 0)
        return false;

    // Folds an earlier kept move into ply 0. It has to follow the search for the row, which reads
    // StackStart at the old SearchPly.
    ResetPly();
    const int32_t lastMade = LastMadeEntry;
    if (!MakeMove(row, !TestOnly))
        return false;
    // MakeMove has already passed the turn, so Black to move means White moved, and SideToMove is
    // the side that may be attacking the mover's king.
    const bool whiteMoved = SideToMove == Black;
    const int32_t king = whiteMoved ? WhiteKingSquare : BlackKingSquare;
    if (IsSquareAttacked(king, SideToMove)) {
        Neighbours().GameView->ShowHudMessage(std::string(whiteMoved ? "White" : "Black") + " king at " +
                                                  SquareName(king) + " is checked!",
                                              24, 30, -1, 0, 0, 0x80FFFF);
        // The view is undone while the entry still holds CapturedFigur; UnmakeMove sets it to -1.
        Neighbours().GameView->UndoMove3D(row, false);
        UnmakeMove(row);
        LastMadeEntry = lastMade;
        // The 2D view was given the position with the move made: it shows the game again.
        if (!TestOnly && !Neighbours().Shell->Is3DView())
            Neighbours().Shell->SyncBoardViews(true, true);
        return false;
    }
    if (TestOnly) {
        UnmakeMove(row);
        LastMadeEntry = lastMade;
    }
    return true;
}

void RecordLastMove() {
    const TSearchMove& m = Zugstapel[LastMadeEntry];
    TZug zug;
    zug.Castling = CastlingRightsAfter(m);
    // With nothing captured the entry's field is the square a double step passed; with a capture
    // it names the victim and goes to EnPassantVictim instead.
    zug.EnPassant = static_cast<int8_t>(m.Captured == 0 ? m.EnPassant : 0);
    zug.Side = static_cast<int8_t>(SideToMove);
    zug.From = static_cast<uint8_t>(m.From);
    zug.To = static_cast<uint8_t>(m.To);
    zug.EnPassantVictim = static_cast<uint8_t>(m.EnPassant != 0 && m.Captured != 0 ? m.EnPassant : 0);
    zug.CastlingKind = m.Castling;
    // SideToMove is already the opponent. If White promotes, it is -1, and the minus gives a
    // positive code; a black piece White captures gets a negative one.
    zug.Promotion = static_cast<int8_t>(-(m.Promotion * SideToMove));
    zug.Captured = static_cast<int8_t>(m.Captured * SideToMove);
    zug.Marks = KingInCheck(static_cast<int8_t>(SideToMove)) ? ZugMarkCheck : 0;
    Neighbours().Notation->AddMove(zug);
}

} // namespace rules
