// Creating the 32 pieces with the game's callbacks, and the callbacks the pieces raise:
// arrival, reaching the attack distance. Main thread only.
#pragma once

#include "rules/board.h"

#include <cstdint>

namespace game {

// Appends a new piece of the type and colour on Square to FigurList, with the game's
// callbacks; its list index, -1 without an active engine.
int32_t AddFigur(uint8_t FigurType, int8_t Colour, const rules::TPos& Square);

// A piece's walk ended on Square: the awaited wait ends, whatever stood there is captured.
void OnFigurArrived(int32_t Index, const rules::TPos& Square);
// A walking piece came within its attack distance of Square: it fights the piece standing
// there and captures it.
void OnFigurAttackReach(int32_t Index, const rules::TPos& Square);

} // namespace game
