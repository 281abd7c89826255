// The per-frame life of the chosen scene: flickering lights, the outdoor day and night
// look, the fires and light that follow the side to move in the dungeon and the central
// room, and the hall's timed events. Random numbers come from the game's services.
#pragma once

#include "engine/engine.h"

namespace game {

// The scenes' frames, as their rows name them.
// The bedroom's two candle lights flicker now and then.
void AnimateBedroom(engine::TEngine& E);
// The landscape's day above brightness 0.5, its night at or below; applied once per crossing.
void AnimateOutdoor(engine::TEngine& E);
// The wooden room's main light and its first two scene lights flicker now and then.
void AnimateFireRoom(engine::TEngine& E);
// The main light, light 0 and the two fires follow the side to move; the torches flicker.
void AnimateDungeon(engine::TEngine& E);
void AnimateCentralRoom(engine::TEngine& E);
// The hall's ambient events whose wait is over fire.
void AnimateHall(engine::TEngine& E);

} // namespace game
