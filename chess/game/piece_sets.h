// The piece sets: 0..4 static mesh sets, 5..10 animated model sets, 11 none.
#pragma once

#include <cstdint>

namespace game {

constexpr uint8_t NoPieceSet = 11;

// True for the mesh sets 0..4 and for 11 (no set), false for the animated sets 5..10
// (and for numbers outside 0..11).
bool IsMeshPieceSet(uint8_t PieceSet);

} // namespace game
