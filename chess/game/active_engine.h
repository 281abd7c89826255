// The engine object as the game reaches it.
#pragma once

#include "engine/engine.h"

namespace game {

// The engine object when it exists and its device is ready; nil otherwise.
engine::TEngine* ActiveEngine();
// The viewport's size; 0 without an engine object.
int32_t ViewportWidth();
int32_t ViewportHeight();

} // namespace game
