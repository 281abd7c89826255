// The captured pieces beside the board: a row of 16 places per colour, each place with the
// piece type it belongs to (eight pawns, then two rooks, knights and bishops, king, queen).
// A captured piece stays in FigurList, off the board, standing on its place until a take-back,
// the position set-up or a new game brings it back. Main thread only.
#pragma once

#include "engine/global_types.h"
#include "rules/board.h"

#include <array>
#include <cstdint>

namespace game {

struct TCapturedSlot {
    int16_t FigurIndex = -1; // into FigurList, -1 empty
    uint8_t HomeType = 0;    // the piece type this place belongs to
};
using TCapturedRow = std::array<TCapturedSlot, 16>;

extern TCapturedRow CapturedSlotsWhite, CapturedSlotsBlack;

// The places of a colour: white's for Colour 1, black's for any other.
TCapturedRow& CapturedRow(int32_t Colour);
// Both rows empty, with their home types (a new game).
void ResetCapturedSlots();
// Empties every place of the row of Colour that holds the piece; true when one did.
bool ReleaseCapturedSlots(int32_t Index, int32_t Colour);

// The world position of place Slot of the row of Colour for a piece of the type: pawns in
// the row next to the board, the others one row further out; on the surface below, else
// on the floor height.
void CapturedSlotPosition(int16_t Slot, int16_t Colour, uint8_t FigurType, engine::D3DXVECTOR3& Pos);
// The place of piece Index: the one it holds already, else the first empty one of its type,
// else the first empty pawn place, else the first place of its colour. With Reserve the
// piece takes it. The place's index; -1 without an active engine.
int32_t ReserveCapturedSlot(int16_t Index, bool Reserve, engine::D3DXVECTOR3& Pos);
// Every captured piece back onto its place (after a scene or board change).
void RepositionCapturedFigurs();

// Captures the last piece standing on Square; its list index, -1 when none (or for (-1, -1)).
int16_t CaptureAt(const rules::TPos& Square);
// Piece Index goes off the board onto its captured place, as the type it was created with.
void CaptureFigur(int16_t Index);
// The set-up and the board sync: a captured piece of the board code Piece (or, for neither
// king nor pawn, a captured pawn of its colour turned into that type) comes back onto Square,
// or, with Pick, into the hand. False when none is there or without an active engine.
bool TakeFigurFromReserve(int16_t Square, int16_t Piece, bool Pick);

} // namespace game
