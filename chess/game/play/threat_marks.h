// The teaching mode's warning: the pieces of a person here that the other side attacks blink.
#pragma once

#include <cstdint>

namespace game {

// Every piece stops blinking, except, with the teaching mode on, the pieces of colour Side
// on the board, played by a person here, whose square the other side attacks.
void MarkThreatenedFigurs(int8_t Side);

} // namespace game
