// The per-frame life of the chosen scene: flickering lights, the outdoor day and night
// look, the fires and light that follow the side to move in the dungeon and the central
// room, and the hall's timed events. Random numbers come from the game's services.
#pragma once

#include "engine/engine.h"

namespace game {

// One frame of the scene SceneNumber's animation.
void AnimateScene(engine::TEngine& Engine);

// Light object 0 of the engine uploaded to the device with its current values.
void UploadLight0(engine::TEngine& Engine);

} // namespace game
