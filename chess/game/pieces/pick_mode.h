// The piece in the hand: PickMode and PickedFigur change together with the 3D view's cursor.
// Main thread only.
#pragma once

#include <cstdint>

namespace game {

// 0: nothing picked (the picked piece stands again); 1: a piece is picked up.
void SetPickMode(uint8_t Mode);
// No piece picked any more (PickedFigur -1 even without an engine), then SetPickMode(0). With
// StandAgain the picked piece plays its stand animation; without it keeps its pose (its game
// was replaced and the pieces are placed anew).
void DropPick(bool StandAgain);

} // namespace game
