/*
 * Holds the piece chosen for setting up a board; entering and leaving the mode both reset it to
 * Empty.
 */
#include "setup_state.h"

#include "rules/board.h"

namespace rules {

int16_t SetupPiece = 0;
bool SetupPickUp = false;
bool SetupActive = false;

void EnterSetupMode() {
    ChooseSetupPiece(Empty);
    SetupActive = true;
}

void LeaveSetupMode() {
    ChooseSetupPiece(Empty);
    SetupActive = false;
}

bool ChooseSetupPiece(int32_t Piece) {
    if (Piece < -King || Piece > King)
        return false;
    // The range check above keeps the narrowing cast lossless.
    SetupPiece = static_cast<int16_t>(Piece);
    SetupPickUp = Piece != Empty;
    return true;
}

bool TakeSetupPickUp() {
    // Reading consumes the flag, so one choice of a piece is reported once.
    const bool waiting = SetupPickUp;
    SetupPickUp = false;
    return waiting;
}

} // namespace rules
