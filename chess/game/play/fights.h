// Fights of the animated piece sets: what an attacker does when it reaches its victim
// (TFigur::Attack, in fights.cpp), the victim's death, the beam towards its captured place
// and the pieces' collision sound. Every effect is a particle system of the engine; the
// effects attached to the attacker as "p0" go when it arrives (the capture handling). Main
// thread only.
#pragma once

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

// The physics callback's hook for a piece in a contact: pieces make no collision sound.
void PlayCollisionSound(TFigur& Figur);

} // namespace game
