// The piece in the hand: PickMode and PickedFigur change together with the 3D view's cursor.
// Main thread only.
#pragma once

#include <cstdint>

namespace game {

// 0: nothing picked (the picked piece stands again); 1: a piece is picked up.
void SetPickMode(uint8_t Mode);

} // namespace game
