#include "turn_state.h"

#include <cassert>

#include "game_state.h"
#include "legality.h"
#include "make_move.h"
#include "neighbours.h"

namespace rules {

namespace {

int16_t PlayerOfSide(int16_t Side) {
    assert(Side == White || Side == Black);
    return static_cast<int16_t>(SideIndex(Side));
}

} // namespace

void HandTurnTo(int16_t Side) {
    SetTurnSide(Side);
    // The ply-0 balance is counted from the side to move's view: it turns with the side.
    if (Side != SideToMove)
        MaterialBalance[0] = -MaterialBalance[0];
    SideToMove = Side;
}

void SetTurnSide(int16_t Side) {
    PlayerIndex = PlayerOfSide(Side);
    TurnSide = Side;
}

void PassTurn() {
    ++PlayerIndex;
    if (PlayerIndex > 1)
        PlayerIndex = 0;
}

void StartTurn() {
    GameStarted = true;
    ResetPly();
    TurnSide = PlayerIndex == 0 ? White : Black;
}

void SetGameStarted(bool Started) {
    GameStarted = Started;
}

void SetGameOver(bool Over) {
    GameOver = Over;
    DrawAgreed = false;
}

void FindGameEnd() {
    // A mate or stalemate is said as such, also where the record holds a draw.
    const bool canMove = SideToMoveCanMove();
    if (canMove && Neighbours().Notation->DrawStandsHere())
        AgreeDraw();
    else
        SetGameOver(!canMove);
}

void AgreeDraw() {
    GameOver = true;
    DrawAgreed = true;
}

} // namespace rules
