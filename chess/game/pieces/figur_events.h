// Creating the 32 pieces and changing their set, and the callbacks the pieces and their
// shots raise: arrival, reaching the attack distance, a shot hitting. Main thread only.
#pragma once

#include "engine/engine_records.h"
#include "rules/board.h"

#include <cstdint>

namespace game {

// Appends a new piece of the type and colour on Square to FigurList, with the game's
// callbacks; its list index, -1 without an active engine.
int32_t AddFigur(uint8_t FigurType, int8_t Colour, const rules::TPos& Square);
// Gives the pieces of Side (1 white, -1 black) the models of PieceSet; false when the side
// has that set already and Force is off.
bool SetFigurenSatz(uint8_t PieceSet, int32_t Side, bool Force);

// A piece's walk ended on Square: the awaited wait ends, whatever stood there is captured.
void OnFigurArrived(int32_t Index, const rules::TPos& Square);
// A walking piece came within its attack distance of Square: it fights the piece standing
// there and captures it.
void OnFigurAttackReach(int32_t Index, const rules::TPos& Square);

// The piece that fired a shot (a particle system), recorded when it fires; -1 none.
void SetProjectileAttacker(int32_t ParticleIndex, int32_t FigurIndex);
int32_t ProjectileAttacker(int32_t ParticleIndex);
// A shot hit: HitKind 1 or 2 a piece, 3 another object. Hit is the hit record, nil when
// there is none. False when the shot hit an object that still exists.
bool OnProjectileHit(uint8_t HitKind, int32_t ParticleIndex, const engine::TCollisionInfo* Hit);

} // namespace game
