// Fights of the animated piece sets: what an attacker does when it reaches its victim
// (TFigur::Attack, in fights.cpp), the victim's death, the beam towards its captured place,
// and the shots: which piece fired each and what a hit does (fight_shots.cpp). Every effect
// is a particle system of the engine; the effects attached to the attacker as "p0" go when it
// arrives (the capture handling). Main thread only.
#pragma once

#include "engine/engine_records.h"

#include <cstdint>
#include <string_view>

namespace game {

class TFigur;

// The name under which fight effects ride on the attacker.
constexpr std::string_view FightEffectName = "p0";

// With the setting Animated: the die animation, the effect of the victim's set and type and
// its death sound (through the game-sound switch). Nothing at all without the setting.
void PlayDeathEffect(TFigur& Figur);

// The beam of the piece's row (CaptureBeam) at the captured place the piece will take; the
// particle-system index, -1 for a piece without one or when the beam could not be made.
int32_t PlayCaptureBeam(TFigur& Figur);

// The piece that fired a shot (a particle system), recorded when it fires; -1 none.
void SetProjectileAttacker(int32_t ParticleIndex, int32_t FigurIndex);
int32_t ProjectileAttacker(int32_t ParticleIndex);
// A shot hit: HitKind 1 or 2 a piece, 3 another object. Hit is the hit record, nil when
// there is none. False when the shot hit an object that still exists.
bool OnProjectileHit(uint8_t HitKind, int32_t ParticleIndex, const engine::TCollisionInfo* Hit);

} // namespace game
