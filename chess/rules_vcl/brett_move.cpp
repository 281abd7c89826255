// The 2D board's moves: the move record of a move and showing it, optionally animated.
#include "brett.h"

#include "vcl/sysutils.h"

#include <cstdlib>

namespace rules {

namespace {

constexpr uint8_t A1 = 21, C1 = 23, D1 = 24, E1 = 25, F1 = 26, G1 = 27, H1 = 28;
constexpr uint8_t A8 = 91, C8 = 93, D8 = 94, E8 = 95, F8 = 96, G8 = 97, H8 = 98;

// The move record's en-passant data and castling for the piece Piece moving From -> To on
// Board (the position before the move).
void AnalyseMove(const TSchachbrett& Board, int32_t Piece, uint8_t From, uint8_t To, TZug& Zug) {
    const int32_t distance = SquareTo64(To) - SquareTo64(From);
    if (Piece == Pawn) {
        if (distance == 16)
            Zug.EnPassant = static_cast<int8_t>(From + 10);
        else if ((distance == 7 || distance == 9) && Board[To] == 0 && From > 59 && From < 70)
            Zug.EnPassantVictim = static_cast<uint8_t>(To - 10);
    } else if (Piece == -Pawn) {
        if (distance == -16)
            Zug.EnPassant = static_cast<int8_t>(From - 10);
        else if ((distance == -7 || distance == -9) && Board[To] == 0 && From > 49 && From < 60)
            Zug.EnPassantVictim = static_cast<uint8_t>(To + 10);
    } else if (Piece == King) {
        Zug.Castling &= static_cast<uint8_t>(~(CastleWhiteShort | CastleWhiteLong));
        if (From == E1 && (To == G1 || To == C1))
            Zug.CastlingKind = To == G1 ? 1 : 2;
    } else if (Piece == -King) {
        Zug.Castling &= static_cast<uint8_t>(~(CastleBlackShort | CastleBlackLong));
        if (From == E8 && (To == G8 || To == C8))
            Zug.CastlingKind = To == G8 ? 1 : 2;
    } else if (Piece == Rook || Piece == -Rook) {
        const uint8_t corners[4][2] = {
            {H1, CastleWhiteShort}, {A1, CastleWhiteLong}, {H8, CastleBlackShort}, {A8, CastleBlackLong}};
        for (const auto& [corner, bit] : corners)
            if (From == corner && (corner < A8) == (Piece > 0))
                Zug.Castling &= static_cast<uint8_t>(~bit);
    }
    const uint8_t targets[4][2] = {
        {A1, CastleWhiteLong}, {H1, CastleWhiteShort}, {A8, CastleBlackLong}, {H8, CastleBlackShort}};
    for (const auto& [corner, bit] : targets)
        if (To == corner)
            Zug.Castling &= static_cast<uint8_t>(~bit);
}

} // namespace

void TBrett::PrepareMove(int32_t From, int32_t To, bool /*Chess960*/) {
    if (!IsOnBoard(From) || !IsOnBoard(To))
        return;
    const uint8_t from = static_cast<uint8_t>(From);
    const uint8_t to = static_cast<uint8_t>(To);
    clickHeld_ = 0; // a piece held by a click waits no longer once a move is shown
    zug_.From = from;
    zug_.To = to;
    const int32_t piece = board_[from];
    if (piece != 0) {
        // The position before the move: analyse it, then make the move here.
        zug_.Captured = static_cast<int8_t>(board_[to]);
        zug_.EnPassant = 0;
        zug_.EnPassantVictim = 0;
        zug_.Promotion = 0;
        zug_.CastlingKind = 0;
        zug_.Marks = 0;
        zug_.Glyph = 0;
        AnalyseMove(board_, piece, from, to, zug_);
        zug_.Side = static_cast<int8_t>(-zug_.Side);
        board_[to] = piece;
        board_[from] = 0;
    } else {
        // The owner has put the position after the move in already (its record may still be
        // the one before it); its rook of a castling stands on its square. The side to move
        // is the one whose piece did not move.
        zug_.CastlingKind = 0;
        if (board_[to] != 0)
            zug_.Side = static_cast<int8_t>(board_[to] > 0 ? Black : White);
    }
    ExecuteMove();
}

void TBrett::ExecuteMove() {
    const uint8_t from = zug_.From;
    const uint8_t to = zug_.To;
    DrawSquare(from);
    if (Animation > 0 && animationAllowed_)
        AnimateMove(from, to);
    else
        DrawSquare(to);
    if (zug_.EnPassantVictim != 0) {
        board_[zug_.EnPassantVictim] = 0;
        DrawSquare(zug_.EnPassantVictim);
    }
    if (zug_.CastlingKind == 1 || zug_.CastlingKind == 2) {
        // The side that castled is the one not to move now.
        const bool white = zug_.Side == Black;
        const uint8_t corner = zug_.CastlingKind == 1 ? (white ? H1 : H8) : (white ? A1 : A8);
        const uint8_t rookTo = zug_.CastlingKind == 1 ? (white ? F1 : F8) : (white ? D1 : D8);
        board_[corner] = 0;
        board_[rookTo] = white ? Rook : -Rook;
        DrawSquare(corner);
        DrawSquare(rookTo);
    }
    RefreshSquares(false);
}

void TBrett::AnimateMove(uint8_t From, uint8_t To) {
    const vcl::TRect start = CellRect(DisplayCell(SquareTo64(From)));
    const vcl::TRect end = CellRect(DisplayCell(SquareTo64(To)));
    const int32_t dx = end.Left - start.Left;
    const int32_t dy = end.Top - start.Top;
    int32_t lengthX = std::abs(dx), lengthY = std::abs(dy);
    int32_t stepX = lengthX == 0 ? 0 : 4, stepY = lengthY == 0 ? 0 : 4;
    // The shorter axis moves at half speed and one pixel further; a still axis counts as
    // one pixel long, so that the longer axis ends the glide.
    if (lengthX != 0 && lengthY != 0 && lengthX != lengthY) {
        if (lengthX < lengthY) {
            stepX = 2;
            ++lengthX;
        } else {
            stepY = 2;
            ++lengthY;
        }
    }
    lengthX = std::max(lengthX, 1);
    lengthY = std::max(lengthY, 1);
    const int32_t signX = dx < 0 ? -1 : 1;
    const int32_t signY = dy < 0 ? -1 : 1;

    SetEnabled(false);
    const int32_t piece = board_[To];
    ShowFloating(start, piece);
    int32_t doneX = 0, doneY = 0;
    while (doneX < lengthX && doneY < lengthY) {
        doneX += stepX;
        doneY += stepY;
        if (doneX < lengthX && doneY < lengthY) {
            vcl::TRect next = floatRect_;
            vcl::OffsetRect(next, signX * stepX, signY * stepY);
            MoveFloating(next, piece);
        }
        PauseAnimationStep(Animation);
    }
    HideFloating();
    DrawSquare(To);
    Repaint();
    SetEnabled(true);
}

void TBrett::PauseAnimationStep(uint32_t Milliseconds) {
    vcl::Sleep(Milliseconds);
    Repaint();
}

} // namespace rules
