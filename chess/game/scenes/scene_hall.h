// The hall (scene 10): candle lights, walls and floors in eight pieces, the door, candle
// holders with their flames, furniture, cobwebs and hanging threads, the spider, mist and
// the timed events of the spider and the five ambient sounds (HallAmbientEvents 0..5; the
// entries after them are left as they are). Main thread only, inside a build.
#pragma once

#include "scene_objects.h"

namespace game {

void BuildHall(engine::TEngine& E, TSceneBuild& Build);

} // namespace game
