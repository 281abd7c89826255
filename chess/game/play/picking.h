// Mouse picking in the 3D view: the engine casts a ray at every click and hands every object
// hit to OnPickHits, which picks a piece up, puts it down as a move (or, in the position
// set-up, places or removes it). While a piece is held, DragPickedFigur makes it follow the
// cursor over the board. Main thread only.
#pragma once

#include "engine/engine.h"
#include "rules/board.h"

#include <cstdint>

namespace game {

// What the classification of a hit list found: indices into the list, -1 none.
struct TPickChoice {
    int32_t FigurHit = -1;   // the piece hit that counts (the nearest, ties to the first)
    int32_t FigurIndex = -1; // the piece (FigurList index) whose model FigurHit lies on
    int32_t BoardHit = -1;   // the hit on the board terrain
    int32_t Chosen = -1;     // the hit that counts: the board, the piece or hit 0
    int32_t Lift = -1;       // the hit by which a click takes a piece into the hand
};

// The hit lies on the board terrain.
bool IsBoardHit(const engine::TCollisionInfo& Hit);

// Classifies the hits (nearest first) and chooses the one that counts; turns the Cell of
// every terrain hit into a board square in place (cell less the board origin cell). Lift is
// hit 0, what the player sees, except while nothing is held outside the set-up where hit 0
// is a piece without a legal move: then the first hit further along the ray whose piece may
// be taken up and has a legal move, if there is one (a crown that covers the square behind
// it does not keep the piece there from being picked).
TPickChoice ChoosePickHit(engine::TArrCollisionInfo& Hits);
// The first piece, in list order, under Hit (its model, or on the board square hit, after
// ChoosePickHit) that may be taken up: any in the set-up, else one on the board of a side
// a person here plays; -1 none.
int32_t PickCandidate(const engine::TCollisionInfo& Hit, bool Setup);
// The board square that ChoosePickHit has turned a terrain hit's Cell into.
rules::TPos HitSquare(const engine::TCollisionInfo& Hit);

// The engine's OnCollisionList: a click in the 3D view. Always true.
bool OnPickHits(engine::TArrCollisionInfo& Hits);

// The mouse-move handler's call with the pick ray under the cursor: the held piece follows
// the cursor over the board, riding on its own pieces and lifting opposing ones aside.
void DragPickedFigur(const engine::D3DXVECTOR3& RayFrom, const engine::D3DXVECTOR3& RayTo);

// The keyboard handler's debug key: "k" solid, "m" wire-frame fill mode; only under the
// debug switch.
void DebugFillModeKey(int32_t Key);

} // namespace game
